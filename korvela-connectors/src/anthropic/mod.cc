/*
 * Builds a message request from a call's input and turns the provider's reply into an answer with
 * text, sources, usage and cost. The schema of "extract" travels inside the prompt when web search
 * is on and as an output format otherwise. On the way back, answer accepts only a turn that ended
 * by itself and keeps the text after its last non-text block; extract_answer calls it and then
 * holds the result to the schema, which it reads again from the input. The hooks keep no state
 * between calls.
 */
#include "korvela-connectors/src/anthropic/mod.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/ai_answer/json_from_text.h"
#include "korvela-connectors/src/ai_answer/sources.h"
#include "korvela-connectors/src/ai_answer/usage.h"
#include "korvela-connectors/src/ai_answer/web_search.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/schema_answer.h"
#include "korvela-connectors/src/shared/text.h"
#include "korvela-model/src/model/output_schema.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"

namespace korvela::connectors::anthropic {

namespace {

using catalog::IntegrationError;
using kit::HookOutcome;
namespace output_schema = model::output_schema;
using output_schema::OutputSchema;
using platform::fail;
using platform::json::Array;
using platform::json::Object;

constexpr std::string_view kProvider = "anthropic";
constexpr std::string_view kGenerate = "generate";
constexpr std::string_view kExtract = "extract";

constexpr catalog::FixedText kModel = "model";
constexpr catalog::FixedText kInput = "input";
constexpr catalog::FixedText kMaxSearches = "max_searches";
constexpr catalog::FixedText kTemperature = "temperature";
constexpr std::string_view kMaxTokens = "max_tokens";
constexpr std::string_view kSystem = "system";

constexpr std::uint64_t kDefaultSearches = 3;
// The bounds are doubles because the count is compared as a double before it becomes an integer.
constexpr double kFewestSearches = 1;
constexpr double kMostSearches = 5;
constexpr std::uint64_t kMostTokens = 4096;
constexpr double kLowestTemperature = 0;
constexpr double kHighestTemperature = 1;
// The longest answer text kept, in bytes.
constexpr std::size_t kLongestText = 1'000'000;

constexpr std::string_view kWebSearchTool = "web_search_20250305";
constexpr std::string_view kWebSearchToolName = "web_search";
constexpr std::string_view kJsonSchemaFormat = "json_schema";
// With web search on, the provider takes no output format, so the schema goes
// into the prompt.
constexpr std::string_view kSchemaInstruction = "\n\nReply with only a JSON object that follows this JSON schema:\n";

constexpr std::string_view kErrorType = "error";
constexpr std::string_view kTextType = "text";
constexpr std::string_view kSearchResultType = "web_search_tool_result";
constexpr std::string_view kEndTurn = "end_turn";
// The same text as kMaxTokens but with another role: this one is a stop reason in the reply, that
// one a field of the call input.
constexpr std::string_view kTokenLimit = "max_tokens";

// A JSON number as a double, or a text that reads as a decimal number once
// trimmed; none for anything else.
std::optional<double> number_or_numeric_text(const Json& value) {
  if (const platform::json::Number* number = value.if_number()) return number->as_double();
  if (const std::string* text = value.if_string()) return platform::text::read_decimal_double(trim_white_space(*text));
  return std::nullopt;
}

// The largest count when the sum would pass it: the provider sets every count, and
// a wrapped sum would be a small, wrong count and cost.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  // The test is turned around so that it cannot wrap itself: a is never above kLargest, so the
  // subtraction stays at zero or more.
  return b > kLargest - a ? kLargest : a + b;
}

// A JSON number written as an unsigned integer, at most 4096; 4096 for any other value.
std::uint64_t read_max_tokens(const Json& input) {
  const Json* value = input.get(kMaxTokens);
  const platform::json::Number* number = value != nullptr ? value->if_number() : nullptr;
  if (number == nullptr) return kMostTokens;
  // 1000 stays 1000 and 9000 becomes 4096. Unlike the temperature, a numeric text is not read
  // here, so "1000" in quotes gives 4096.
  return std::min(read_u64_text(number->written()).value_or(kMostTokens), kMostTokens);
}

// None when absent or null; a number or numeric text from 0 to 1, else BadValue.
platform::Result<std::optional<platform::json::Number>, IntegrationError> read_temperature(const Json& input) {
  const Json* value = input.get(kTemperature);
  if (value == nullptr || value->is_null()) return std::optional<platform::json::Number>();
  const std::optional<double> temperature = number_or_numeric_text(*value);
  // The range is written as a negated "inside" test so that a NaN, for which both comparisons are
  // false, is refused too.
  if (!temperature || !(*temperature >= kLowestTemperature && *temperature <= kHighestTemperature)) {
    return fail(IntegrationError::bad_value(kTemperature));
  }
  return platform::json::Number::of_double(*temperature);
}

// What read_prompt hands to request_body. The schema stays set even when the text already carries
// it, so the caller must choose one of the two ways to send it.
struct Prompt {
  std::string text;
  std::optional<OutputSchema> schema;
};

// The user's prompt and, for "extract", the schema; with web search on the prompt
// carries the schema.
platform::Result<Prompt, IntegrationError> read_prompt(std::string_view method, const Json& input, bool web_search) {
  Prompt prompt;
  // A call of "extract" may come without a schema; the member then stays empty and the request has
  // the same form as one of "generate".
  if (method == kExtract) {
    auto schema = output_schema::read_schema_input(input);
    if (!schema) return fail(std::move(schema).error());
    prompt.schema = std::move(schema).value();
  } else if (method != kGenerate) {
    return fail(IntegrationError::method_not_handled());
  }
  auto text = kit::required_text_input(input, kInput);
  if (!text) return fail(std::move(text).error());
  prompt.text = *text;
  // The schema is appended after the user's own text, as compact JSON, so the instruction is the
  // last thing in the prompt.
  if (web_search && prompt.schema) {
    prompt.text += kSchemaInstruction;
    platform::json::append_compact(prompt.text, *prompt.schema);
  }
  return prompt;
}

// Gives [{"role": "user", "content": prompt}], a conversation of a single turn.
Json user_messages(std::string prompt) {
  Object message;
  message.append_new("role", make_json_string("user"));
  message.append_new("content", Json(std::move(prompt)));
  Array messages;
  messages.emplace_back(std::move(message));
  return messages;
}

// Gives a list with one tool, whose "max_uses" limits how many searches the provider may run for
// the request.
Json web_search_tools(std::uint64_t max_uses) {
  Object tool;
  tool.append_new("type", make_json_string(kWebSearchTool));
  tool.append_new("name", make_json_string(kWebSearchToolName));
  tool.append_new("max_uses", max_uses);
  Array tools;
  tools.emplace_back(std::move(tool));
  return tools;
}

// Gives {"format": {"type": "json_schema", "schema": ...}}, the value of the request's
// "output_config".
Json json_schema_output(OutputSchema schema) {
  Object format;
  format.append_new("type", make_json_string(kJsonSchemaFormat));
  format.append_new("schema", std::move(schema));
  Object config;
  config.append_new("format", std::move(format));
  return config;
}

IntegrationError unusable() { return IntegrationError::unusable_answer(catalog::unusable_reason::kUnusable); }

// The content blocks of a turn that ended by itself.
platform::Result<const Array*, IntegrationError> finished_content(const Json& provider_answer) {
  const Object* object = provider_answer.if_object();
  if (object == nullptr || object->empty()) return fail(unusable());
  if (is_json_text(object->find("type"), kErrorType)) return fail(unusable());
  // A turn that hit the token limit gets a reason of its own, so a caller can tell a cut-off
  // answer from one that is unusable for other reasons. This test must come before the next one,
  // which refuses every stop reason but "end_turn", a missing one included.
  const Json* stop = object->find("stop_reason");
  if (is_json_text(stop, kTokenLimit)) {
    return fail(IntegrationError::unusable_answer(catalog::unusable_reason::kCutOff));
  }
  if (!is_json_text(stop, kEndTurn)) return fail(unusable());
  const Json* content = object->find("content");
  if (content == nullptr || !content->is_array()) return fail(unusable());
  // The pointer leads into provider_answer and is valid only as long as that value lives and is
  // not changed.
  return content->if_array();
}

// The texts of the blocks joined until the text holds the limit, then cut back to
// it on a character boundary.
std::string joined_text(std::span<const Json> blocks) {
  std::string text;
  for (const Json& block : blocks) {
    // The size is tested before a block is added, so the last block may carry the text past the
    // limit; the cut after the loop takes the excess off. Later blocks are not copied at all.
    if (text.size() >= kLongestText) break;
    if (const Json* piece = block.get("text"); piece != nullptr && piece->is_string()) text += *piece->if_string();
  }
  text.resize(cut_to_bytes(text, kLongestText).size());
  return text;
}

// The citations of the answer's own text blocks, then the web search results of
// the whole turn.
ai_answer::SourceList collect_sources(const Array& content, std::span<const Json> text_blocks) {
  // The order matters because add_source drops what comes after the list is full: the pages that
  // the answer cites take their places before pages that were merely found. A URL in both groups
  // appears once, at its cited place.
  ai_answer::SourceList sources;
  for (const Json& block : text_blocks) {
    for (const Json& citation : array_member(block, "citations")) ai_answer::add_source(sources, citation.get("url"));
  }
  for (const Json& block : content) {
    if (!is_json_text(block.get("type"), kSearchResultType)) continue;
    for (const Json& result : array_member(block, "content")) ai_answer::add_source(sources, result.get("url"));
  }
  return sources;
}

// The provider counts input tokens without the cached ones, which the usage counts
// among the input.
ai_answer::TokenUsage read_usage(const Json& usage) {
  const std::uint64_t cache_read = ai_answer::read_token_count(usage, "/cache_read_input_tokens");
  const std::uint64_t cache_write = ai_answer::read_token_count(usage, "/cache_creation_input_tokens");
  const std::uint64_t input = ai_answer::read_token_count(usage, "/input_tokens");
  ai_answer::TokenUsage counts;
  // With 100 plain, 20 written and 30 read tokens the input count is 150. The cost estimate takes
  // the 30 and the 20 off again and charges 100 at the input price, so leaving them out here would
  // make the plain share too small.
  counts.input_tokens = saturating_add(saturating_add(input, cache_write), cache_read);
  counts.output_tokens = ai_answer::read_token_count(usage, "/output_tokens");
  counts.cache_read_tokens = cache_read;
  counts.cache_write_tokens = cache_write;
  counts.web_search_requests = ai_answer::read_token_count(usage, "/server_tool_use/web_search_requests");
  return counts;
}

}  // namespace

platform::Result<std::uint64_t, IntegrationError> read_max_searches(const Json& input) {
  const Json* value = input.get(kMaxSearches);
  if (value == nullptr || value->is_null()) return kDefaultSearches;
  if (const std::string* text = value->if_string(); text != nullptr && is_blank(*text)) return kDefaultSearches;
  const std::optional<double> count = number_or_numeric_text(*value);
  // Whole values pass in any notation that reads as a number, so 3.0 and "3" both give 3, while
  // 2.5, 0 and 6 are refused. The negated range test refuses a NaN as well.
  if (!count || !(*count >= kFewestSearches && *count <= kMostSearches) || *count != std::floor(*count)) {
    return fail(IntegrationError::bad_value(kMaxSearches));
  }
  // The range test has to come before this cast, since converting a double that the integer type
  // cannot hold is undefined.
  return static_cast<std::uint64_t>(*count);
}

// The loop counts one above the index, so it can stop at 0 without an unsigned index wrapping. For
// text, tool use, search result, text it gives 2; for an empty list or one with text blocks only
// it gives none.
std::optional<std::size_t> last_non_text_block(const Array& content) {
  for (std::size_t i = content.size(); i > 0; --i) {
    if (!is_json_text(content[i - 1].get("type"), kTextType)) return i - 1;
  }
  return std::nullopt;
}

HookOutcome<platform::Done> input_check(std::string_view method, const Json& input) {
  if (auto model = kit::required_text_input(input, kModel); !model) return std::move(model).error();
  if (auto web_search = ai_answer::read_web_search(input); !web_search) return std::move(web_search).error();
  // Checked even when web search is off, so a bad "max_searches" is refused here although
  // request_body reads it only with the search on.
  if (auto searches = read_max_searches(input); !searches) return std::move(searches).error();
  // The method is tested after the model and the search inputs, so a fault in one of those is
  // reported first, even for an unknown method.
  if (method != kGenerate && method != kExtract) return IntegrationError::method_not_handled();
  if (auto prompt = kit::required_text_input(input, kInput); !prompt) return std::move(prompt).error();
  if (method == kExtract) {
    // The schema is read only to find its faults; the value is dropped, and request_body reads it
    // again.
    if (auto schema = output_schema::read_schema_input(input); !schema) return std::move(schema).error();
  }
  return platform::Done{};
}

HookOutcome<Json> request_body(std::string_view method, const Json& input) {
  auto model = kit::required_text_input(input, kModel);
  if (!model) return std::move(model).error();
  auto web_search = ai_answer::read_web_search(input);
  if (!web_search) return std::move(web_search).error();
  auto prompt = read_prompt(method, input, *web_search);
  if (!prompt) return std::move(prompt).error();

  Object body;
  body.append_new("model", make_json_string(*model));
  body.append_new("max_tokens", read_max_tokens(input));
  // Only the text is moved out of the prompt; its schema is still needed further down.
  body.append_new("messages", user_messages(std::move(prompt->text)));
  if (std::optional<std::string_view> system = kit::trimmed_text(input.get(kSystem))) {
    body.append_new("system", make_json_string(*system));
  }
  // input_check does not look at the temperature, so a bad one is first refused here, after part
  // of the body has been built. That body is local and is dropped with the error.
  auto temperature = read_temperature(input);
  if (!temperature) return std::move(temperature).error();
  if (*temperature) body.append_new("temperature", std::move(**temperature));
  // The two branches exclude each other: with web search on the prompt already carries the schema,
  // and no "output_config" is sent beside the tools.
  if (*web_search) {
    auto searches = read_max_searches(input);
    if (!searches) return std::move(searches).error();
    body.append_new("tools", web_search_tools(*searches));
  } else if (prompt->schema) {
    body.append_new("output_config", json_schema_output(std::move(*prompt->schema)));
  }
  return Json(std::move(body));
}

HookOutcome<Json> answer(const Json& provider_answer) {
  auto content = finished_content(provider_answer);
  if (!content) return std::move(content).error();
  const Array& blocks = **content;
  const std::optional<std::size_t> last_other = last_non_text_block(blocks);
  // Text written before the last tool use or search result is left out of the answer. With blocks
  // text, tool use, search result, text, text the span starts at index 3 and holds the last two.
  // Without any other block it starts at 0 and holds them all.
  const std::span<const Json> text_blocks = std::span<const Json>(blocks).subspan(last_other ? *last_other + 1 : 0);
  // The span is empty when the content has no blocks or ends in one that is no text.
  if (text_blocks.empty()) return unusable();
  std::string text = joined_text(text_blocks);
  if (is_blank(text)) return unusable();

  Object result;
  // The text is kept whether or not JSON is found in it, so a plain answer merely lacks the "json"
  // member.
  if (std::optional<Json> json = ai_answer::json_from_text(text)) result.append_new("json", std::move(*json));
  // The copy must come before the next line, which moves the same string into "output".
  result.append_new("text", Json(text));
  result.append_new("output", Json(std::move(text)));
  // The whole content is passed along with the text blocks, because the search results stand
  // before the text that was kept.
  ai_answer::SourceList sources = collect_sources(blocks, text_blocks);
  if (!sources.empty()) {
    result.append_new("sources", Array(std::make_move_iterator(sources.begin()), std::make_move_iterator(sources.end())));
  }
  if (const Json* usage = provider_answer.get("usage"); usage != nullptr && usage->is_object()) {
    // The name comes from the reply, not from the request, and may be dated:
    // "claude-sonnet-4-5-20250929" is priced by the row "claude-sonnet-4-5". Without a name the
    // usage is still written, but no cost. The view leads into provider_answer, which outlives the
    // call below.
    std::optional<std::string_view> model;
    if (const Json* named = provider_answer.get("model"); named != nullptr && named->is_string()) {
      model = *named->if_string();
    }
    ai_answer::add_usage_and_cost(result, kProvider, model, read_usage(*usage), copy_json_value(*usage));
  }
  return Json(std::move(result));
}

HookOutcome<Json> extract_answer(std::string_view method, std::uint16_t, const Json& provider_answer,
                                 const Json& input) {
  HookOutcome<Json> made = answer(provider_answer);
  // An answer that failed is passed on as it is, so its own error is reported before any fault of
  // the schema.
  if (!made.has_value() || method != kExtract) return made;
  auto schema = output_schema::read_schema_input(input);
  if (!schema) return std::move(schema).error();
  if (!*schema) return made;
  // The answer is moved only here, after the returns above that still hand it out whole. The
  // schema is checked for presence first, as it is dereferenced twice.
  auto held = hold_to_schema(std::move(made).value(), **schema);
  if (!held) return std::move(held).error();
  return std::move(held).value();
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.input_check = &input_check;
  hooks.request_body = &request_body;
  // The lambda only fits the signature of the hook: the method is dropped, since a reply is read
  // the same way for both methods.
  hooks.answer = [](std::string_view, const Json& provider_answer) { return answer(provider_answer); };
  hooks.extract_answer = &extract_answer;
}

}  // namespace korvela::connectors::anthropic
