// A provider, a method, a call input and an answer from the input, through the
// operations of one call as a caller uses them, with the providers' real hooks:
// check_input, check_call, build_request, map_answer, map_answer_with_input,
// is_miss, next_page (every kind, and on from the states it gives), error_class,
// error_code and error_message.
//
// Input: the provider's place in the registry, the method's place among its
// methods (both taken modulo; one place past the last names a method the provider
// lacks), two bytes of status (high first), the call input's JSON text, a zero
// byte, the answer's JSON text. Seeds come from the conformance case files.
//
// Properties:
// - nothing crashes or leaks, and neither the call input nor the answer changes;
// - every failure is an IntegrationError of a kind the program makes;
// - check_call gives what check_input gives, but for emailbison, whose instance URL
//   it checks first;
// - after a passed check_call, build_request fails only for what a request alone
//   can get wrong ("declared path", "declared request field"); after a passed
//   check_input, emailbison's also for its instance URL;
// - a built request has no time-out, and a body exactly when its last header is
//   "Content-Type: application/json";
// - map_answer_with_input gives what map_answer gives, but for anthropic and openai;
// - error_code is none or one of the fixed codes; every next state passes
//   check_page_state.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "declaration-catalog/provider_pack.h"
#include "fuzz/fuzz_check.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "platform/json/reader.h"

namespace korvela::fuzz {
namespace {

using catalog::IntegrationError;
using catalog::IntegrationErrorKind;
using kit::PageState;
using kit::PagingKind;
using platform::json::Value;

// The failures that a passed check leaves to build_request.
constexpr std::array<std::string_view, 2> kBuildOnly = {"declared path", "declared request field"};
constexpr std::array<std::string_view, 2> kInstanceUrl = {"instance_url", "emailbison instance url"};
// Every error code of the providers that have one.
constexpr std::array<std::string_view, 4> kErrorCodes = {"plan_without_api_access", "input_missing",
                                                         "provider_validation", "duplicate_email"};

const kit::ProviderRegistry& registry() {
  static const kit::ProviderRegistry built = [] {
    if (!kit::load_connector_catalog()) std::abort();
    return kit::build_provider_registry("https://provider.test");
  }();
  return built;
}

bool made_by_the_program(const IntegrationError& error) {
  switch (error.kind()) {
    case IntegrationErrorKind::MissingValue:
    case IntegrationErrorKind::BadValue:
    case IntegrationErrorKind::UnusableAnswer:
    case IntegrationErrorKind::MethodNotHandled:
    case IntegrationErrorKind::FieldError:
      return true;
    default:
      return false;
  }
}

bool is_bad_value(const IntegrationError& error, std::initializer_list<std::span<const std::string_view>> lists) {
  const auto* bad = error.get<IntegrationError::BadValue>();
  if (bad == nullptr) return false;
  for (std::span<const std::string_view> texts : lists) {
    if (std::find(texts.begin(), texts.end(), bad->text) != texts.end()) return true;
  }
  return false;
}

template <class T>
void check_failure(const platform::Result<T, IntegrationError>& result) {
  if (!result) FUZZ_CHECK(made_by_the_program(result.error()));
}

bool same_outcome(const platform::Status<IntegrationError>& a, const platform::Status<IntegrationError>& b) {
  return a.ok() ? b.ok() : !b.ok() && a.error() == b.error();
}

void check_request(const kit::ProviderRequest& request) {
  FUZZ_CHECK(!request.timeout_ms);
  const bool content_type = !request.headers.empty() && request.headers.back().name.view() == "Content-Type" &&
                            request.headers.back().value.view() == "application/json";
  FUZZ_CHECK(request.body.has_value() == content_type);
  FUZZ_CHECK(!request.body || !request.body->is_null());
}

void check_call(std::string_view provider_id, const kit::ProviderIntegration& provider, std::string_view method,
                const Value& input) {
  const bool instance_url = provider_id == "emailbison";
  const auto checked = provider.check_input(method, input);
  const auto called = provider.check_call(method, input);
  check_failure(checked);
  check_failure(called);
  if (!instance_url) FUZZ_CHECK(same_outcome(checked, called));
  const auto built = provider.build_request(method, input);
  check_failure(built);
  if (built) check_request(*built);
  if (called && !built) FUZZ_CHECK(is_bad_value(built.error(), {kBuildOnly}));
  if (checked && !built) FUZZ_CHECK(is_bad_value(built.error(), {kBuildOnly, instance_url ? kInstanceUrl : kBuildOnly}));
}

void check_pages(const kit::ProviderIntegration& provider, PagingKind declared, const Value& answer) {
  for (PagingKind kind : {declared, PagingKind::none, PagingKind::cursor, PagingKind::page, PagingKind::offset}) {
    PageState state;
    for (int step = 0; step < 3; ++step) {
      const auto next = provider.next_page(kind, state, answer);
      check_failure(next);
      if (!next) break;
      const auto* following = std::get_if<PageState>(&*next);
      if (following == nullptr) break;
      FUZZ_CHECK(kind != PagingKind::none);
      FUZZ_CHECK(kit::check_page_state(*following));
      state = *following;
    }
  }
}

void check_answer(std::string_view provider_id, const kit::ProviderIntegration& provider, std::string_view method,
                  std::uint16_t status, const Value& answer, const Value& input) {
  const auto mapped = provider.map_answer(method, status, answer);
  const auto with_input = provider.map_answer_with_input(method, status, answer, input);
  check_failure(mapped);
  check_failure(with_input);
  if (provider_id != "anthropic" && provider_id != "openai") {
    FUZZ_CHECK(mapped.ok() == with_input.ok());
    FUZZ_CHECK(mapped ? *mapped == *with_input : mapped.error() == with_input.error());
  }
  if (mapped) (void)provider.is_miss(method, *mapped);
  (void)provider.is_miss(method, answer);

  const model::ErrorClass error_class = provider.error_class(status, &answer);
  FUZZ_CHECK(model::position(error_class) <= model::position(model::ErrorClass::internal));
  (void)provider.error_class(std::nullopt, &answer);
  (void)provider.error_class(status, nullptr);
  if (const auto code = provider.error_code(status, answer)) {
    FUZZ_CHECK(std::find(kErrorCodes.begin(), kErrorCodes.end(), *code) != kErrorCodes.end());
  }
  (void)provider.error_message(status, answer);
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela;
  using namespace korvela::fuzz;
  if (size < 4) return 0;
  const kit::ProviderRegistration& entry = registry().entries[data[0] % registry().entries.size()];
  const kit::ProviderIntegration& provider = *entry.provider;
  const std::vector<std::string_view> methods = provider.method_ids();
  const std::size_t place = data[1] % (methods.size() + 1);
  const std::string_view method = place < methods.size() ? methods[place] : std::string_view("not_declared");
  const auto status = static_cast<std::uint16_t>((data[2] << 8) | data[3]);

  const std::string_view rest = as_text(data + 4, size - 4);
  const std::size_t zero = rest.find('\0');
  auto input = platform::json::parse(rest.substr(0, zero));
  auto answer = platform::json::parse(zero == std::string_view::npos ? std::string_view("null") : rest.substr(zero + 1));
  if (!input || !answer) return 0;
  const Value input_before = *input;
  const Value answer_before = *answer;

  PagingKind declared = PagingKind::none;
  if (const catalog::ProviderCatalogEntry* catalog_entry = catalog::find_catalog_entry(entry.id)) {
    for (const catalog::IntegrationMethod& declared_method : catalog_entry->methods) {
      if (declared_method.id == method) declared = kit::paging_kind_of(declared_method.pagination);
    }
  }
  check_call(entry.id, provider, method, *input);
  check_answer(entry.id, provider, method, status, *answer, *input);
  check_pages(provider, declared, *answer);
  FUZZ_CHECK(*input == input_before);
  FUZZ_CHECK(*answer == answer_before);
  return 0;
}
