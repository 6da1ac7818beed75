/*
 * Checks the fetch options of a call, turns the input into the provider's JSON body, refuses
 * answers that carry no usable page and reduces the rest to one small row. read_options is the
 * shared step: input_check runs it for its error alone and request_body runs it again for its
 * values, so both accept the same options. On the way back, answer_check and answer look at the
 * same page, the one first_page finds, and later pages are ignored. Nothing is kept between calls,
 * and the option views must not outlive the input.
 */
#include "korvela-connectors/src/spider/mod.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "korvela-connector-kit/src/integration/outbound_url_guard.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::spider {

namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::json::Value;

// One name serves the call input, the request body, the provider's page and the result row, so
// changing it changes all four.
constexpr std::string_view kUrl = "url";
constexpr std::string_view kRequest = "request";
constexpr std::string_view kProxy = "proxy";
constexpr std::string_view kReturnFormat = "return_format";
constexpr std::string_view kError = "error";
constexpr std::string_view kStatus = "status";
constexpr std::string_view kContent = "content";

// "smart" leaves the choice of mode to the provider, so it is not sent.
constexpr std::string_view kSmartRequest = "smart";
// Only "smart" is dropped later; "SmartMode" is a choice of its own and is sent as written.
constexpr std::array<std::string_view, 4> kRequests = {"http", "chrome", "SmartMode", kSmartRequest};
constexpr std::array<std::string_view, 3> kProxies = {"residential", "mobile", "isp"};
constexpr std::array<std::string_view, 8> kReturnFormats = {
    "raw", "bytes", "text", "html2text", "markdown", "commonmark", "xml", "empty",
};
constexpr std::string_view kDefaultReturnFormat = "markdown";

// Every unusable answer of the provider.
constexpr std::uint8_t kUnusable = 7;

using Choice = std::optional<std::string_view>;

// The trimmed option when it is one of its choices; none when absent, not text or
// blank; BadValue naming the option otherwise.
platform::Result<Choice, IntegrationError> read_choice(const Value& input, std::string_view key,
                                                       std::span<const std::string_view> choices) {
  const Choice text = kit::trimmed_text(input.get(key));
  // The comparison is exact after trimming: " chrome " passes as "chrome", while "Chrome" is
  // refused.
  if (text && std::find(choices.begin(), choices.end(), *text) == choices.end()) {
    return fail(IntegrationError::bad_value(key));
  }
  return text;
}

// A page status outside 2xx, when the page gives one as a plain unsigned number.
bool has_failed_status(const Value& page) {
  const Value* status = page.get(kStatus);
  const platform::json::Number* number = status != nullptr ? status->if_number() : nullptr;
  if (number == nullptr) return false;
  // The number is read from its written text. 199 and 404 count as failed, 200 and 299 do not, and
  // a number that gives no unsigned value is not held against the page.
  const std::optional<std::uint64_t> code = read_u64_text(number->written());
  return code && (*code < 200 || *code > 299);
}

// A null, non-text or blank "error" does not count as an error.
bool has_error_text(const Value& page) { return kit::trimmed_text(page.get(kError)).has_value(); }

// Null when the answer is no list or an empty one. The pointer leads into the answer and is valid
// only as long as it.
const Value* first_page(const Value& answer) {
  const platform::json::Array* pages = answer.if_array();
  if (pages == nullptr || pages->empty()) return nullptr;
  return &pages->front();
}

}  // namespace

platform::Result<Options, IntegrationError> read_options(const Value& input) {
  auto request = read_choice(input, kRequest, kRequests);
  if (!request) return fail(std::move(request).error());
  // This clears the choice inside the result, not the result itself, so "smart" ends up the same
  // as no choice.
  if (*request == kSmartRequest) request->reset();
  auto proxy = read_choice(input, kProxy, kProxies);
  if (!proxy) return fail(std::move(proxy).error());
  auto format = read_choice(input, kReturnFormat, kReturnFormats);
  if (!format) return fail(std::move(format).error());
  return Options{*request, *proxy, format->value_or(kDefaultReturnFormat)};
}

Status input_check(const Value& input) {
  auto options = read_options(input);
  if (!options) return fail(std::move(options).error());
  return Done{};
}

platform::Result<Value, IntegrationError> request_body(std::string_view, const Value& input) {
  auto url = kit::required_text_input(input, kUrl);
  if (!url) return fail(std::move(url).error());
  // The URL is guarded before the options are read, so with both at fault the caller sees the
  // URL's error.
  if (auto guarded = kit::check_endpoint_url(*url); !guarded) return fail(std::move(guarded).error());
  auto options = read_options(input);
  if (!options) return fail(std::move(options).error());
  platform::json::Object body;
  body.set(std::string(kUrl), make_json_string(*url));
  if (options->request) body.set(std::string(kRequest), make_json_string(*options->request));
  if (options->proxy) body.set(std::string(kProxy), make_json_string(*options->proxy));
  // Sent in every body, since read_options has already filled in the default; the two options
  // above are left out when not chosen.
  body.set(std::string(kReturnFormat), make_json_string(options->return_format));
  return Value(std::move(body));
}

Status answer_check(std::string_view, std::uint16_t, const Value& answer) {
  const Value* page = first_page(answer);
  if (page == nullptr) return fail(IntegrationError::unusable_answer(kUnusable));
  // A first page that is no object has neither, and passes.
  if (has_error_text(*page) || has_failed_status(*page)) return fail(IntegrationError::unusable_answer(kUnusable));
  return Done{};
}

kit::HookOutcome<Value> answer(std::string_view, const Value& answer) {
  const Value* page = first_page(answer);
  if (page == nullptr) return kit::kNotHandled;
  platform::json::Object row;
  // A missing or empty URL is left out of the row, but "content" is set in every row: a page with
  // only status 200 gives {"status":200,"content":""}.
  if (const std::string* url = text_member(*page, kUrl); url != nullptr && !url->empty()) {
    row.set(std::string(kUrl), make_json_string(*url));
  }
  const Value* status = page->get(kStatus);
  if (status != nullptr && status->is_number()) row.set(std::string(kStatus), copy_json_value(*status));
  const std::string* content = text_member(*page, kContent);
  row.set(std::string(kContent), make_json_string(content != nullptr ? cut_to_bytes(*content, kContentLimit) : ""));
  return Value(std::move(row));
}

void fill_hooks(kit::ProviderHooks& hooks) {
  // The wrapper drops the method id, which input_check does not take, and turns its status into a
  // hook outcome.
  hooks.input_check = [](std::string_view, const Value& input) { return hook_outcome_of(input_check(input)); };
  hooks.request_body = always_decides<&request_body>;
  hooks.answer_check = always_decides<&answer_check>;
  // Set directly because it returns a hook outcome itself and can answer NotHandled.
  hooks.answer = &answer;
}

}  // namespace korvela::connectors::spider
