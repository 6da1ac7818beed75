/*
 * Builds the body of a responses request from the call input and makes the response into one
 * result object. A response passes a fixed row of gates before the result is built: its status, a
 * refusal, the presence of an output list, some text, and for "extract" a text that parses.
 * extract_answer wraps answer and adds the schema, which it reads again from the call input just
 * as request_body does. The functions share no state, and the order of the checks decides which of
 * several errors a caller sees.
 */
#include "korvela-connectors/src/openai/mod.h"

#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "korvela-connector-kit/src/integration/answer_mapping.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/ai_answer/json_from_text.h"
#include "korvela-connectors/src/ai_answer/usage.h"
#include "korvela-connectors/src/ai_answer/web_search.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/schema_answer.h"
#include "korvela-connectors/src/shared/text.h"
#include "korvela-model/src/model/output_schema.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"

namespace korvela::connectors::openai {

namespace {

using catalog::IntegrationError;
using kit::HookOutcome;
namespace output_schema = model::output_schema;
using output_schema::OutputSchema;
using platform::fail;
using platform::json::Array;
using platform::json::Object;

constexpr std::string_view kProvider = "openai";
constexpr std::string_view kGenerate = "generate";
constexpr std::string_view kExtract = "extract";

constexpr catalog::FixedText kModel = "model";
constexpr catalog::FixedText kInput = "input";

// The longest answer text kept, in bytes.
constexpr std::size_t kLongestText = 16384;
constexpr std::string_view kFormatName = "korvela_extract";
constexpr std::string_view kJsonSchemaFormat = "json_schema";
constexpr std::string_view kWebSearchTool = "web_search";
constexpr std::string_view kSourcesInclude = "web_search_call.action.sources";

constexpr std::string_view kCompleted = "completed";
constexpr std::string_view kIncomplete = "incomplete";
constexpr std::string_view kFailed = "failed";
constexpr std::string_view kTokenLimitReason = "max_output_tokens";
constexpr std::string_view kRefusalType = "refusal";
constexpr std::string_view kWebSearchCallType = "web_search_call";
constexpr std::string_view kOutputTextType = "output_text";
constexpr std::string_view kUrlCitationType = "url_citation";

// Serves both as the member looked up in the response and as the name the error carries.
constexpr catalog::FixedText kStatus = "status";
constexpr catalog::FixedText kFailedResponse = "openai failed response";
constexpr catalog::FixedText kUnknownStatus = "unknown response status";
constexpr catalog::FixedText kResponseOutput = "response output";
constexpr catalog::FixedText kResponseOutputText = "response output_text";
constexpr std::string_view kCutShort = "the answer was cut short (max_output_tokens)";
constexpr std::string_view kIncompleteAnswer = "the answer is incomplete";
constexpr std::string_view kRefused = "the model refused the request";

// Gives the value of the body's "text" member, so the format sits one level down: {"format":
// {"type", "name", "strict", "schema"}}. The schema is taken by value and moved in, which leaves
// the caller's copy used up.
Json strict_schema_format(OutputSchema schema) {
  Object format;
  format.append_new("type", make_json_string(kJsonSchemaFormat));
  format.append_new("name", make_json_string(kFormatName));
  format.append_new("strict", true);
  format.append_new("schema", std::move(schema));
  Object text;
  text.append_new("format", std::move(format));
  return text;
}

// The element is pushed rather than listed in braces, because an initializer list holds const
// elements, which can be copied but not moved.
Json one_element(Json element) {
  Array list;
  list.push_back(std::move(element));
  return list;
}

Json web_search_tools() {
  Object tool;
  tool.append_new("type", make_json_string(kWebSearchTool));
  return one_element(std::move(tool));
}

// Only a completed response goes on.
platform::Status<IntegrationError> check_status(const Json& response) {
  const Json* status = response.get(kStatus);
  const std::string* text = status != nullptr ? status->if_string() : nullptr;
  // An absent status, one that is no string and an empty one all name the member itself; a text
  // that is none of the known ones gets its own error at the end.
  if (text == nullptr || text->empty()) return fail(IntegrationError::bad_value(kStatus));
  if (*text == kCompleted) return platform::Done{};
  if (*text == kIncomplete) {
    // The token limit is told apart from other reasons because it gets its own message; any other
    // reason falls to the general one.
    const bool cut_short =
        is_json_text(platform::json::resolve_pointer(response, "/incomplete_details/reason"), kTokenLimitReason);
    return fail(kit::answer_error(cut_short ? kCutShort : kIncompleteAnswer));
  }
  if (*text == kFailed) return fail(IntegrationError::bad_value(kFailedResponse));
  return fail(IntegrationError::bad_value(kUnknownStatus));
}

// The output texts of the messages, in order, gathered while the text is below the
// limit, then cut back to it on a character boundary.
std::string gathered_text(const Array& output) {
  std::string text;
  for (const Json& item : output) {
    for (const Json& part : array_member(item, "content")) {
      // The limit is tested before a piece is added, so the last piece may overshoot: 16000 bytes
      // plus a piece of 1000 make 17000, cut back below to at most 16384. The break leaves only
      // the inner loop; later items are still visited, but their first part breaks at once.
      if (text.size() >= kLongestText) break;
      if (!is_json_text(part.get("type"), kOutputTextType)) continue;
      // Pieces are joined with nothing between them, so a JSON text split over several parts comes
      // together whole.
      if (const Json* piece = part.get("text"); piece != nullptr && piece->is_string()) text += *piece->if_string();
    }
  }
  // The cut is a view into this same string, so only its size is used, taken before the resize.
  text.resize(cut_to_bytes(text, kLongestText).size());
  return text;
}

// "extract" asks for a JSON text, so the whole text must be one document; other
// methods take the JSON found in the text, if any.
platform::Result<std::optional<Json>, IntegrationError> answer_json(std::string_view method, std::string_view text) {
  // Finding no JSON is no error here: the optional is then empty and the result goes without
  // "json".
  if (method != kExtract) return ai_answer::json_from_text(text);
  // White space around the document is allowed, other text is not. The text was already cut to the
  // limit, so an object longer than that has lost its closing brace and fails here too.
  auto read = platform::json::parse(trim_white_space(text));
  if (!read) return fail(IntegrationError::bad_value(kResponseOutputText));
  return std::optional<Json>(std::move(read).value());
}

// The error is recognised by its text, so this test and answer_json must keep using the same
// constant; with different ones, extract_answer would pass the parse error on instead of the
// schema error.
bool is_unreadable_text(const IntegrationError& error) {
  const IntegrationError::BadValue* bad = error.get<IntegrationError::BadValue>();
  return bad != nullptr && bad->text == kResponseOutputText;
}

}  // namespace

bool has_refusal(const Array& output) {
  for (const Json& item : output) {
    if (is_json_text(item.get("type"), kRefusalType)) return true;
  }
  return false;
}

std::uint64_t count_web_search_calls(const Array& output) {
  std::uint64_t calls = 0;
  for (const Json& item : output) {
    if (is_json_text(item.get("type"), kWebSearchCallType)) ++calls;
  }
  return calls;
}

// The pointers are relative to the usage object, while the searches come from the response around
// it; that is why both are passed.
ai_answer::TokenUsage read_usage(const Json& response, const Json& usage) {
  ai_answer::TokenUsage counts;
  counts.input_tokens = ai_answer::read_token_count(usage, "/input_tokens");
  counts.output_tokens = ai_answer::read_token_count(usage, "/output_tokens");
  counts.cache_read_tokens = ai_answer::read_token_count(usage, "/input_tokens_details/cached_tokens");
  counts.cache_write_tokens = ai_answer::read_token_count(usage, "/input_tokens_details/cache_write_tokens");
  const Json* reasoning = platform::json::resolve_pointer(usage, "/output_tokens_details/reasoning_tokens");
  if (reasoning != nullptr && reasoning->is_number()) {
    // The number is read from its written digits, not through a floating-point value, so large
    // counts lose no precision. Without a number at this place the field keeps its default.
    counts.reasoning_tokens = read_u64_text(reasoning->if_number()->written());
  }
  // With an output list the count is set even when it is zero; without one the field keeps its
  // default.
  if (const Json* output = response.get("output"); output != nullptr && output->is_array()) {
    counts.web_search_requests = count_web_search_calls(*output->if_array());
  }
  return counts;
}

// Two passes over the same output put the cited URLs ahead of those merely searched. For an output
// of a search call with source A followed by a message citing B, B is offered first and A second,
// though the call stands first.
ai_answer::SourceList collect_sources(const Json& response) {
  ai_answer::SourceList sources;
  const std::span<const Json> output = array_member(response, "output");
  for (const Json& item : output) {
    for (const Json& part : array_member(item, "content")) {
      for (const Json& annotation : array_member(part, "annotations")) {
        if (is_json_text(annotation.get("type"), kUrlCitationType)) ai_answer::add_source(sources, annotation.get("url"));
      }
    }
  }
  for (const Json& item : output) {
    if (!is_json_text(item.get("type"), kWebSearchCallType)) continue;
    const Json* action = item.get("action");
    if (action == nullptr) continue;
    ai_answer::add_source(sources, action->get("url"));
    for (const Json& source : array_member(*action, "sources")) ai_answer::add_source(sources, source.get("url"));
  }
  return sources;
}

// The values read are dropped, since the check only wants their errors. request_body reads the
// same fields anew with the same readers and does not rely on this check having run.
HookOutcome<platform::Done> input_check(std::string_view method, const Json& input) {
  if (auto model = kit::required_text_input(input, kModel); !model) return std::move(model).error();
  if (auto prompt = kit::required_text_input(input, kInput); !prompt) return std::move(prompt).error();
  if (auto web_search = ai_answer::read_web_search(input); !web_search) return std::move(web_search).error();
  if (method == kExtract) {
    if (auto schema = output_schema::read_schema_input(input); !schema) return std::move(schema).error();
  }
  return platform::Done{};
}

HookOutcome<Json> request_body(std::string_view method, const Json& input) {
  auto model = kit::required_text_input(input, kModel);
  if (!model) return std::move(model).error();
  auto prompt = kit::required_text_input(input, kInput);
  if (!prompt) return std::move(prompt).error();
  // The method is tested after the two texts, so an unknown method with no model reports the model
  // and not the method.
  if (method != kGenerate && method != kExtract) return IntegrationError::method_not_handled();

  Object body;
  body.append_new("model", make_json_string(*model));
  body.append_new("input", make_json_string(*prompt));
  if (method == kExtract) {
    auto schema = output_schema::read_schema_input(input);
    if (!schema) return std::move(schema).error();
    // The schema is an optional inside a result, hence the two steps to reach it. An "extract"
    // without a schema sends no "text" member, yet answer_json still wants its answer to be one
    // JSON document.
    if (*schema) body.append_new("text", strict_schema_format(std::move(**schema)));
  }
  auto web_search = ai_answer::read_web_search(input);
  if (!web_search) return std::move(web_search).error();
  // The two members go together: the tool lets the model search, and the include asks for the
  // source lists that collect_sources reads under each call's "action". Without the include those
  // lists could be missing from the response.
  if (*web_search) {
    body.append_new("tools", web_search_tools());
    body.append_new("include", one_element(make_json_string(kSourcesInclude)));
  }
  return Json(std::move(body));
}

HookOutcome<Json> answer(std::string_view method, const Json& response) {
  if (auto checked = check_status(response); !checked) return std::move(checked).error();
  const Json* output_member = response.get("output");
  const Array* output = output_member != nullptr ? output_member->if_array() : nullptr;
  // The refusal is tested before the text, because a refused response may hold no text and would
  // otherwise be reported as a missing value.
  if (output != nullptr && has_refusal(*output)) return kit::answer_error(kRefused);
  if (output == nullptr) return IntegrationError::bad_value(kResponseOutput);
  std::string text = gathered_text(*output);
  if (is_blank(text)) return IntegrationError::missing_value(kResponseOutputText);
  // The JSON is read through a view of the text, so this must come before the text is moved into
  // the result.
  auto json = answer_json(method, text);
  if (!json) return std::move(json).error();

  Object result;
  result.append_new("text", Json(std::move(text)));
  // For "extract" this member is always there, since answer_json either failed or gave a value;
  // for other methods it depends on the text.
  if (*json) result.append_new("json", std::move(**json));
  ai_answer::SourceList sources = collect_sources(response);
  if (!sources.empty()) {
    result.append_new("sources", Array(std::make_move_iterator(sources.begin()), std::make_move_iterator(sources.end())));
  }
  if (const Json* usage = response.get("usage"); usage != nullptr && usage->is_object()) {
    std::optional<std::string_view> model;
    // The model name is a view into the response, which outlives the call below. A response that
    // names no model still gets its usage, with the name left empty.
    if (const Json* named = response.get("model"); named != nullptr && named->is_string()) model = *named->if_string();
    // The response is only borrowed and const, so the raw usage object is copied rather than
    // moved.
    ai_answer::add_usage_and_cost(result, kProvider, model, read_usage(response, *usage), copy_json_value(*usage));
  }
  result.append_new("provider", make_json_string(kProvider));
  result.append_new("operation", make_json_string(method));
  return Json(std::move(result));
}

HookOutcome<Json> extract_answer(std::string_view method, std::uint16_t, const Json& response, const Json& input) {
  std::optional<OutputSchema> schema;
  if (method == kExtract) {
    // The schema is read before the response is looked at, so an unreadable schema is reported
    // even when the response has failed as well.
    auto read = output_schema::read_schema_input(input);
    if (!read) return std::move(read).error();
    schema = std::move(read).value();
  }
  HookOutcome<Json> made = answer(method, response);
  // Without a schema there is nothing to hold the answer to, so it goes back unchanged, errors
  // included. This covers methods other than "extract" and an "extract" that was given no schema.
  if (!schema || !made.handled()) return made;
  if (made.failed()) {
    // With a schema, a text that is no JSON is an answer that does not follow it.
    if (is_unreadable_text(made.error())) return kit::answer_error(kNotJsonObject);
    return made;
  }
  // The answer is moved in and comes back from the check, so made must not be used after this
  // line.
  auto held = hold_to_schema(std::move(made).value(), *schema);
  if (!held) return std::move(held).error();
  return std::move(held).value();
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.input_check = &input_check;
  hooks.request_body = &request_body;
  hooks.answer = &answer;
  hooks.extract_answer = &extract_answer;
}

}  // namespace korvela::connectors::openai
