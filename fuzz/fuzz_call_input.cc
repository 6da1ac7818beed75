// Any JSON call input to every method of the call fixture, through check_input,
// check_call and build_request.
//
// - Nothing crashes, and the call input is not changed.
// - check_call gives what check_input gives (the fixture takes no instance URL).
// - After a passed check_input, build_request fails only with BadValue "declared
//   path" or "declared request field".
// - A built URL begins with the base URL and holds only printable ASCII (no space,
//   no control byte); a body comes exactly with a last header "Content-Type".

#include <cstddef>
#include <optional>
#include <string>

#include "declaration-catalog/read_connector_file.h"
#include "fuzz/fuzz_check.h"
#include "korvela-connector-kit/src/integration/call_walk.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connector-kit/tests/call_fixture.h"
#include "platform/json/reader.h"

namespace korvela::fuzz {
namespace {

using catalog::IntegrationError;
using kit::HookOutcome;
using platform::json::Value;

constexpr std::string_view kBaseUrl = "https://api.example.com";

// The hooks decline unless the input asks otherwise, so both the hook's road and
// the declared fields are walked.
kit::ProviderHooks fixture_hooks() {
  kit::ProviderHooks hooks;
  hooks.input_check = [](std::string_view, const Value& input) -> HookOutcome<platform::Done> {
    if (input.get("reject") != nullptr) return IntegrationError::bad_value("hook check");
    return kit::kNotHandled;
  };
  hooks.request_body = [](std::string_view, const Value& input) -> HookOutcome<Value> {
    const Value* mode = input.get("body_mode");
    if (mode == nullptr || mode->is_bool()) return kit::kNotHandled;
    if (mode->is_null()) return Value();
    if (mode->is_number()) return IntegrationError::bad_value("hook body");
    return *mode;
  };
  hooks.query_text = [](std::string_view, const kit::RequestField& field,
                        const Value& input) -> HookOutcome<std::string> {
    const Value* texts = input.get("query_text");
    const Value* text = texts != nullptr ? texts->get(field.input) : nullptr;
    if (text == nullptr || text->is_bool()) return kit::kNotHandled;
    if (const std::string* given = text->if_string()) return *given;
    return IntegrationError::bad_value("hook query");
  };
  return hooks;
}

catalog::ConnectorDeclaration read_fixture() {
  auto read = catalog::read_connector_file(kit::testing::kCallFixture);
  FUZZ_CHECK(read.ok());
  return kit::testing::call_fixture(std::move(read).value());
}

kit::ProviderDefinition fixture_definition(const catalog::ConnectorDeclaration* declaration) {
  kit::ProviderDefinition definition;
  definition.id = "fixture";
  definition.declaration = [declaration] { return declaration; };
  definition.hooks = fixture_hooks();
  return definition;
}

const kit::ProviderInstance& fixture_provider() {
  static const catalog::ConnectorDeclaration declaration = read_fixture();
  static const kit::ProviderDefinition definition = fixture_definition(&declaration);
  static const kit::ProviderInstance instance(definition, std::nullopt);
  return instance;
}

bool same_outcome(const platform::Status<IntegrationError>& a, const platform::Status<IntegrationError>& b) {
  return a.ok() ? b.ok() : !b.ok() && a.error() == b.error();
}

bool is_build_only_refusal(const IntegrationError& error) {
  return error == IntegrationError::bad_value(kit::kDeclaredPath) ||
         error == IntegrationError::bad_value(kit::kDeclaredRequestField);
}

void check_request(const kit::ProviderRequest& request) {
  const std::string_view url = request.url.view();
  FUZZ_CHECK(url.starts_with(kBaseUrl));
  for (char c : url) FUZZ_CHECK(c > 0x20 && c < 0x7f);
  const bool content_type = !request.headers.empty() && request.headers.back().name.view() == kit::kContentTypeHeader;
  FUZZ_CHECK(request.body.has_value() == content_type);
  FUZZ_CHECK(!request.body || !request.body->is_null());
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela::fuzz;
  auto input = korvela::platform::json::parse(as_text(data, size));
  if (!input) return 0;
  const Value before = *input;
  const korvela::kit::ProviderInstance& provider = fixture_provider();
  for (std::string_view method : korvela::kit::testing::kCallFixtureMethods) {
    const auto checked = provider.check_input(method, *input);
    FUZZ_CHECK(same_outcome(provider.check_call(method, *input), checked));
    const auto built = provider.build_request(method, *input);
    if (built.ok()) check_request(*built);
    if (checked.ok() && !built.ok()) FUZZ_CHECK(is_build_only_refusal(built.error()));
  }
  FUZZ_CHECK(*input == before);
  return 0;
}
