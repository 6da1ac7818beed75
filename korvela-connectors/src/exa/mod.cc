/*
 * Turns a method's call input into a JSON request body and the service's JSON answer into a
 * smaller result. A method name picks one row of a table, whose two functions do these jobs; an
 * unknown name is refused. Body builders read each input through small field readers that tell
 * "not given" from "wrong", and the first wrong input ends the build with an error naming its key.
 * Result builders keep a fixed set of members and cut long texts to byte limits. Nothing is stored
 * between calls: every step works on the values passed to it.
 */
#include "korvela-connectors/src/exa/mod.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/ai_answer/sources.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"

namespace korvela::connectors::exa {

namespace {

using catalog::IntegrationError;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;
using Status = platform::Status<IntegrationError>;

// Upper bound for inputs that are lowered to a cap instead of refused: the range check lets every
// large value through and std::min then applies the cap.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// Every call in this file passes an input key or a fixed text, so the error says which input or
// step failed without quoting the refused value.
platform::Failure<IntegrationError> refuse(std::string_view text) {
  return platform::fail(IntegrationError::bad_value(text));
}

// The member at the key, unless the input lacks it or holds null there.
const Value* given(const Value& input, std::string_view key) {
  const Value* value = input.get(key);
  // Treating null like a missing key lets the field readers below handle "not given" in one place;
  // a blank text is a separate case that each reader tests for itself.
  return value != nullptr && !value->is_null() ? value : nullptr;
}

// Inputs.

constexpr std::string_view kQuery = "query";
constexpr std::string_view kUrl = "url";
constexpr std::string_view kUserLocation = "userLocation";
constexpr std::string_view kModeration = "moderation";
// Two input names feed one body member: output_schema_field reads this one first, and the body
// carries the schema under "outputSchema" either way.
constexpr std::string_view kSchema = "schema";
constexpr std::string_view kOutputSchema = "outputSchema";

constexpr std::array<std::string_view, 4> kModels = {"exa", "exa-pro", "exa-fast", "exa-research"};
constexpr std::array<std::string_view, 4> kSearchTypes = {"auto", "lite", "fast", "instant"};

// In bytes, measured after trimming. One longer item refuses the whole list.
constexpr std::size_t kLongestListItem = 2048;
constexpr std::size_t kMostSubpageTargets = 100;
constexpr std::size_t kMostDomains = 1200;

constexpr std::int64_t kDefaultCharacters = 20000;
// A cap, not a limit on the input: 80000 is accepted and sent as 50000. The caps on subpages and
// results work the same way.
constexpr std::int64_t kMostCharacters = 50000;
constexpr std::int64_t kMostSubpages = 10;
// Unlike the caps around it, this is a hard bound: 720 hours (30 days) passes and 721 is refused.
constexpr std::int64_t kOldestCacheHours = 720;
constexpr std::int64_t kDefaultResults = 10;
constexpr std::int64_t kMostResults = 100;

// The trimmed text of an optional text input; none for absent, null or blank.
Read<std::optional<std::string_view>> optional_text(const Value& input, std::string_view key) {
  // The outer Read carries a refusal and the inner optional carries absence, so callers must test
  // both. The returned view points into the input's own string and is valid only while the input
  // lives.
  const Value* value = given(input, key);
  if (value == nullptr) return std::optional<std::string_view>();
  const std::string* text = value->if_string();
  if (text == nullptr) return refuse(key);
  const std::string_view trimmed = trim_white_space(*text);
  if (trimmed.empty()) return std::optional<std::string_view>();
  return std::optional<std::string_view>(trimmed);
}

Status add_text(const Value& input, std::string_view key, Object& body) {
  auto text = optional_text(input, key);
  if (!text) return platform::fail(std::move(text).error());
  // The key is left out of the body when there is no text, so an empty text is never sent.
  if (*text) body.append_new(std::string(key), make_json_string(**text));
  return platform::Done{};
}

// One of the fixed choices, exactly as written once trimmed.
Status add_choice(const Value& input, std::string_view key, std::span<const std::string_view> choices,
                  Object& body) {
  auto text = optional_text(input, key);
  if (!text) return platform::fail(std::move(text).error());
  // A blank choice counts as not given and leaves the key out; only a text that is present and
  // unlisted is refused.
  if (!*text) return platform::Done{};
  // The comparison is case-sensitive: " exa-pro " matches after trimming, "Exa-Pro" does not.
  if (std::find(choices.begin(), choices.end(), **text) == choices.end()) return refuse(key);
  body.append_new(std::string(key), make_json_string(**text));
  return platform::Done{};
}

Status add_text_list(const Value& input, std::string_view key, std::size_t most, Object& body) {
  auto list = text_list_field(input, key, most);
  if (!list) return platform::fail(std::move(list).error());
  // The first star opens the Read and the second the optional; the array is moved into the body,
  // so the list must not be used afterwards.
  if (*list) body.append_new(std::string(key), std::move(**list));
  return platform::Done{};
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Works on decoded characters instead of bytes, so white space of more than one byte is found too.
// The loop has no increment of its own: decode_utf8 has to move the offset forward.
bool has_white_space(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    if (platform::text::is_white_space(platform::text::decode_utf8(text, offset))) return true;
  }
  return false;
}

// The host names a page can be read from here: letters, digits, "-", "." and a
// port's ":", with at least one dot. An "@", a "%" or a "\" never gets through, so
// no other reading of the address finds another host.
bool is_page_host(std::string_view host) {
  const bool allowed = std::all_of(host.begin(), host.end(), [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == ':';
  });
  return allowed && host.find('.') != std::string_view::npos;
}

constexpr std::string_view kSchemeMark = "://";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";
constexpr std::size_t kLongestAddress = 2048;

// The one page of a contents call: a bare domain is read as https.
Read<std::string> page_address(const Value& input) {
  auto url = kit::required_text_input(input, kUrl);
  if (!url) return platform::fail(std::move(url).error());
  std::string address;
  if (url->find(kSchemeMark) == std::string_view::npos) address = kHttps;
  address += *url;
  if (!address.starts_with(kHttps) && !address.starts_with(kHttp)) return refuse(kUrl);
  // The scheme test above guarantees that the mark is found; without it, npos + 3 would wrap to a
  // wrong offset. The 3 is the length of "://".
  const std::string_view after_scheme = std::string_view(address).substr(address.find(kSchemeMark) + 3);
  if (!is_page_host(after_scheme.substr(0, after_scheme.find_first_of("#/?")))) return refuse(kUrl);
  if (address.size() > kLongestAddress || has_white_space(address) || has_control_character(address)) {
    return refuse(kUrl);
  }
  return address;
}

// Bodies.

Read<Value> answer_body(const Value& input) {
  auto query = kit::required_text_input(input, kQuery);
  if (!query) return platform::fail(std::move(query).error());
  Object body;
  body.append_new(std::string(kQuery), make_json_string(*query));
  // The optional fields write straight into the body. If one is refused, the partly filled body is
  // dropped with the return, so no caller sees it.
  if (auto model = add_choice(input, "model", kModels, body); !model) return platform::fail(std::move(model).error());
  if (auto prompt = add_text(input, "systemPrompt", body); !prompt) return platform::fail(std::move(prompt).error());
  if (auto location = user_location_field(input, body); !location) return platform::fail(std::move(location).error());
  auto schema = output_schema_field(input);
  if (!schema) return platform::fail(std::move(schema).error());
  if (*schema) body.append_new(std::string(kOutputSchema), std::move(**schema));
  return Value(std::move(body));
}

// The body has one address in a list, then the text limit, then the optional parts. "urls" and
// "text" are present in every body built here.
Read<Value> contents_body(const Value& input) {
  auto address = page_address(input);
  if (!address) return platform::fail(std::move(address).error());
  Object body;
  Array urls;
  urls.emplace_back(make_json_string(*address));
  body.append_new("urls", std::move(urls));

  auto characters = integer_field(input, "maxCharacters", 1, kLargest);
  if (!characters) return platform::fail(std::move(characters).error());
  Object text;
  // Absent gives 20000, 500 stays 500 and 80000 becomes 50000. Zero and negative numbers never get
  // here, because the range check starts at 1.
  text.append_new("maxCharacters", std::min(characters->value_or(kDefaultCharacters), kMostCharacters));
  body.append_new("text", std::move(text));

  auto summary = optional_text(input, "summaryQuery");
  if (!summary) return platform::fail(std::move(summary).error());
  // The text is wrapped as {"query": ...} under "summary"; without it the whole member is left
  // out.
  if (*summary) {
    Object focus;
    focus.append_new(std::string(kQuery), make_json_string(**summary));
    body.append_new("summary", std::move(focus));
  }

  auto subpages = integer_field(input, "subpages", 0, kLargest);
  if (!subpages) return platform::fail(std::move(subpages).error());
  // An explicit 0 is sent as 0, while an absent input sends no member. 25 is lowered to 10.
  if (*subpages) body.append_new("subpages", std::min(**subpages, kMostSubpages));

  if (auto target = add_text_list(input, "subpageTarget", kMostSubpageTargets, body); !target) {
    return platform::fail(std::move(target).error());
  }

  // -1 is the lowest value accepted. A value in range is sent unchanged, with no default when it
  // is absent.
  auto age = integer_field(input, "maxAgeHours", -1, kOldestCacheHours);
  if (!age) return platform::fail(std::move(age).error());
  if (*age) body.append_new("maxAgeHours", **age);
  return Value(std::move(body));
}

// Optional texts that search_body copies under their own names, in this order, trimmed and
// otherwise unchanged.
constexpr std::array<std::string_view, 4> kSearchTexts = {"startPublishedDate", "endPublishedDate", "category",
                                                          "objective"};

Read<Value> search_body(const Value& input) {
  auto query = kit::required_text_input(input, kQuery);
  if (!query) return platform::fail(std::move(query).error());
  Object body;
  body.append_new(std::string(kQuery), make_json_string(*query));
  if (auto type = add_choice(input, "type", kSearchTypes, body); !type) return platform::fail(std::move(type).error());

  auto results = integer_field(input, "numResults", 1, kLargest);
  if (!results) return platform::fail(std::move(results).error());
  // Sent in every search: 10 when absent, and 500 becomes 100.
  body.append_new("numResults", std::min(results->value_or(kDefaultResults), kMostResults));

  // Each list has its own limit of 1200 items; the two are not counted together.
  for (std::string_view key : {std::string_view("includeDomains"), std::string_view("excludeDomains")}) {
    if (auto domains = add_text_list(input, key, kMostDomains, body); !domains) {
      return platform::fail(std::move(domains).error());
    }
  }
  for (std::string_view key : kSearchTexts) {
    if (auto text = add_text(input, key, body); !text) return platform::fail(std::move(text).error());
  }
  if (auto location = user_location_field(input, body); !location) return platform::fail(std::move(location).error());
  auto moderation = moderation_field(input);
  if (!moderation) return platform::fail(std::move(moderation).error());
  // The optional keeps "false" apart from "not given", so an explicit false is sent.
  if (*moderation) body.append_new(std::string(kModeration), **moderation);
  return Value(std::move(body));
}

// Answers.

constexpr std::size_t kLongestShortText = 2048;
constexpr std::size_t kLongestTitle = 2048;
// Limits in bytes. With ten subpages of 8000 each, the page texts of one contents result come to
// at most 60000 + 10 * 8000 = 140000 bytes.
constexpr std::size_t kLongestPageText = 60000;
constexpr std::size_t kLongestSummary = 8000;
constexpr std::size_t kLongestSubpageText = 8000;
constexpr std::size_t kMostSubpagesKept = 10;
constexpr std::size_t kLongestErrorTag = 64;
constexpr std::string_view kUnknownCrawlError = "CRAWL_UNKNOWN_ERROR";

// Members outside this list are dropped from a search item, and the list's order is the order of
// the item's members.
constexpr std::array<std::string_view, 5> kSearchItemKeys = {"url", "title", "publishedDate", "author", "score"};

// Gives nothing for a missing value or one that is no text, so callers can pass a lookup's result
// unchecked. A text that is too long is cut, not refused.
std::optional<Value> capped_text(const Value* value, std::size_t limit) {
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  if (text == nullptr) return std::nullopt;
  return make_json_string(cut_to_bytes(*text, limit));
}

// A missing member and one of another type look the same to callers: both give null. The pointer
// refers into the answer and must not outlive it.
const Array* list_at(const Value& answer, std::string_view key) {
  const Value* value = answer.get(key);
  return value != nullptr ? value->if_array() : nullptr;
}

Read<Value> answer_result(const Value& answer) {
  const Value* text = answer.get("answer");
  // A structured answer arrives as an object, so both forms are accepted and copied as they are.
  // An answer of another type refuses the whole response.
  if (text == nullptr || !(text->is_string() || text->is_object())) return refuse(kExaResponse);
  ai_answer::SourceList sources;
  // Citations are optional: without them the result still has "sources", as an empty list.
  if (const Array* citations = list_at(answer, "citations")) {
    for (const Value& citation : *citations) ai_answer::add_source(sources, citation.get("url"));
  }
  Array source_texts;
  source_texts.reserve(sources.size());
  for (const std::string& source : sources) source_texts.emplace_back(make_json_string(source));
  Object result;
  result.append_new("answer", copy_json_value(*text));
  result.append_new("sources", std::move(source_texts));
  return Value(std::move(result));
}

Read<Value> search_result(const Value& answer) {
  const Array* results = list_at(answer, "results");
  // A missing list means an unusable response, but an empty one is a valid search without hits and
  // gives {"results": []}.
  if (results == nullptr) return refuse(kExaResponse);
  Array items;
  items.reserve(results->size());
  for (const Value& entry : *results) items.emplace_back(search_result_item(entry));
  Object result;
  result.append_new("results", std::move(items));
  return Value(std::move(result));
}

Value page_result(const Value& page) {
  Object result;
  copy_capped_text(page, "url", kLongestShortText, result);
  copy_capped_text(page, "title", kLongestTitle, result);
  copy_capped_text(page, "text", kLongestPageText, result);
  copy_capped_text(page, "summary", kLongestSummary, result);
  // A missing list leaves "subpages" out, while an empty one is kept as an empty list. Entries
  // past the tenth are dropped.
  if (const Array* subpages = list_at(page, "subpages")) {
    Array items;
    const std::size_t count = std::min(subpages->size(), kMostSubpagesKept);
    for (std::size_t i = 0; i < count; ++i) items.emplace_back(subpage_item((*subpages)[i]));
    result.append_new("subpages", std::move(items));
  }
  return Value(std::move(result));
}

// A page that could not be read is reported as an ordinary result, not as an error of the call.
// The entry's "id" is given out as "url".
Value failure_result(const Value& entry) {
  Object result;
  if (std::optional<Value> id = capped_text(entry.get("id"), kLongestShortText)) {
    result.append_new("url", std::move(*id));
  }
  std::optional<Value> tag = capped_text(platform::json::resolve_pointer(entry, "/error/tag"), kLongestErrorTag);
  // "error_tag" is present in every failure result, so a caller can recognise a failure by it even
  // when the entry has no usable tag.
  result.append_new("error_tag", tag ? std::move(*tag) : make_json_string(kUnknownCrawlError));
  return Value(std::move(result));
}

// The first page read, else the first page that failed, else nothing to report.
Read<Value> contents_result(const Value& answer) {
  const Object* object = answer.if_object();
  if (object == nullptr || object->empty()) return refuse(kExaResponse);
  const Array* results = list_at(answer, "results");
  const Array* statuses = list_at(answer, "statuses");
  // Results win over statuses: once a page was read, a failed entry in "statuses" is not reported.
  if (results != nullptr && !results->empty()) return page_result(results->front());
  if (statuses != nullptr) {
    if (const Value* failed = status_entry(*statuses)) return failure_result(*failed);
    // Statuses without an error and no page read give an empty object, as does an empty "results"
    // list alone. Only an answer with neither list is refused.
    return Value(Object{});
  }
  if (results != nullptr) return Value(Object{});
  return refuse(kExaResponse);
}

// Joins the two halves of a method, so that request and answer handling are chosen by the same
// name. A new method needs a row in the table below with both functions set.
struct MethodRecipe {
  std::string_view method;
  Read<Value> (*body)(const Value& input);
  Read<Value> (*result)(const Value& answer);
};

constexpr MethodRecipe kMethods[] = {
    {"answer", &answer_body, &answer_result},
    {"contents", &contents_body, &contents_result},
    {"search", &search_body, &search_result},
};

// Matches the whole name exactly and gives null for an unknown one; both public entry points test
// for that before using the row.
const MethodRecipe* method_recipe(std::string_view method) {
  for (const MethodRecipe& recipe : kMethods) {
    if (recipe.method == method) return &recipe;
  }
  return nullptr;
}

}  // namespace

// Accepts a JSON integer or its decimal text, so 25 and " 25 " read the same. Absent, null and
// blank give an empty optional and leave the default to the caller.
Read<std::optional<std::int64_t>> integer_field(const Value& input, std::string_view key, std::int64_t minimum,
                                                std::int64_t maximum) {
  const Value* value = given(input, key);
  if (value == nullptr) return std::optional<std::int64_t>();
  std::optional<std::int64_t> whole;
  if (const std::string* text = value->if_string()) {
    const std::string_view trimmed = trim_white_space(*text);
    if (trimmed.empty()) return std::optional<std::int64_t>();
    whole = read_i64_text(trimmed);
  } else if (const platform::json::Number* number = value->if_number()) {
    // Only the integer as written: 20.0 and 2e4 are refused, not rounded.
    whole = number->as_i64();
  }
  // One test covers text that is no integer, a value of another JSON type and a number outside the
  // range, whose two ends are included.
  if (!whole || *whole < minimum || *whole > maximum) return refuse(key);
  return whole;
}

// Reads one text split at commas and line breaks, or an array of texts: " a.com, ,b.com" gives
// ["a.com", "b.com"]. Order and duplicates are kept.
Read<std::optional<Array>> text_list_field(const Value& input, std::string_view key, std::size_t most) {
  const Value* value = given(input, key);
  if (value == nullptr) return std::optional<Array>();
  Array items;
  // False once the list would pass its bounds.
  const auto take = [&items, most](std::string_view piece) {
    piece = trim_white_space(piece);
    if (piece.empty()) return true;
    // Blank pieces have already been skipped, so only kept items count towards the limit. With a
    // limit of 2, "a,,b" passes and "a,b,c" is refused.
    if (piece.size() > kLongestListItem || items.size() >= most) return false;
    items.emplace_back(make_json_string(piece));
    return true;
  };
  if (const std::string* text = value->if_string()) {
    std::string_view rest = *text;
    // The pass that finds no separator still takes the rest of the text, so the last item needs no
    // comma after it.
    for (bool more = true; more;) {
      const std::size_t end = rest.find_first_of(",\n");
      more = end != std::string_view::npos;
      if (!take(rest.substr(0, end))) return refuse(key);
      if (more) rest.remove_prefix(end + 1);
    }
  } else if (const Array* elements = value->if_array()) {
    // An array element is one item and is not split: "a,b" stays whole here. A null or a number
    // among the elements refuses the list.
    for (const Value& element : *elements) {
      const std::string* item = element.if_string();
      if (item == nullptr || !take(*item)) return refuse(key);
    }
  } else {
    return refuse(key);
  }
  // A list of only blank pieces, or an empty array, counts as not given, so an empty list is never
  // sent.
  if (items.empty()) return std::optional<Array>();
  return std::optional<Array>(std::move(items));
}

platform::Status<IntegrationError> user_location_field(const Value& input, Object& body) {
  const Value* value = given(input, kUserLocation);
  if (value == nullptr) return platform::Done{};
  const std::string* text = value->if_string();
  if (text == nullptr) return refuse(kUserLocation);
  const std::string_view trimmed = trim_white_space(*text);
  if (trimmed.empty()) return platform::Done{};
  // The size test comes first and protects the two index reads. "us" passes and is sent as "US";
  // "usa" and "u1" are refused.
  if (trimmed.size() != 2 || !is_ascii_letter(trimmed[0]) || !is_ascii_letter(trimmed[1])) {
    return refuse(kUserLocation);
  }
  const std::string country = {ascii_upper(trimmed[0]), ascii_upper(trimmed[1])};
  body.append_new(std::string(kUserLocation), make_json_string(country));
  return platform::Done{};
}

// Takes a JSON boolean or the words true and false in any letter case. Numbers are refused, so 1
// does not mean true.
Read<std::optional<bool>> moderation_field(const Value& input) {
  const Value* value = given(input, kModeration);
  if (value == nullptr) return std::optional<bool>();
  if (const bool* flag = value->if_bool()) return std::optional<bool>(*flag);
  const std::string* text = value->if_string();
  if (text == nullptr) return refuse(kModeration);
  const std::string_view trimmed = trim_white_space(*text);
  if (trimmed.empty()) return std::optional<bool>();
  const std::string lower = ascii_lower(trimmed);
  if (lower == "true") return std::optional<bool>(true);
  if (lower == "false") return std::optional<bool>(false);
  return refuse(kModeration);
}

Read<std::optional<Value>> output_schema_field(const Value& input) {
  // The key is chosen by presence alone: a blank "schema" still hides a filled "outputSchema" and
  // gives no schema. Errors name the key that was chosen.
  const std::string_view key = given(input, kSchema) != nullptr ? kSchema : kOutputSchema;
  const Value* value = given(input, key);
  if (value == nullptr) return std::optional<Value>();
  if (value->is_object()) return std::optional<Value>(copy_json_value(*value));
  const std::string* text = value->if_string();
  if (text == nullptr) return refuse(key);
  if (is_blank(*text)) return std::optional<Value>();
  // One level less than the reader allows: the schema sits one level down in the
  // body, as a schema given as an object sits one level down in the input.
  auto parsed = platform::json::parse(*text, platform::json::kNestingLimit - 1);
  // Valid JSON is not enough: a text holding a list or a number is refused, as only an object can
  // be a schema.
  if (!parsed || !parsed->is_object()) return refuse(key);
  return std::optional<Value>(std::move(parsed).value());
}

Read<Value> request_body(std::string_view method, const Value& input) {
  const MethodRecipe* recipe = method_recipe(method);
  if (recipe == nullptr) return refuse(kExaOperation);
  return recipe->body(input);
}

Read<Value> answer(std::string_view method, const Value& answer) {
  const MethodRecipe* recipe = method_recipe(method);
  if (recipe == nullptr) return refuse(kExaOperation);
  return recipe->result(answer);
}

void copy_capped_text(const Value& source, std::string_view key, std::size_t limit, Object& target) {
  // Nothing is written when the source has no text at the key, so the target never gets a null or
  // empty placeholder.
  if (std::optional<Value> text = capped_text(source.get(key), limit)) target.append_new(std::string(key), std::move(*text));
}

Object search_result_item(const Value& result) {
  Object item;
  for (std::string_view key : kSearchItemKeys) {
    const Value* value = result.get(key);
    if (value == nullptr) continue;
    // Texts are cut, while numbers and null are copied as they are. A boolean, list or object
    // under one of the keys is left out.
    if (value->is_string()) {
      copy_capped_text(result, key, kLongestShortText, item);
    } else if (value->is_number() || value->is_null()) {
      item.append_new(std::string(key), copy_json_value(*value));
    }
  }
  return item;
}

// Keeps less than page_result does: a shorter text, no summary and no deeper level of subpages.
Object subpage_item(const Value& subpage) {
  Object item;
  copy_capped_text(subpage, "url", kLongestShortText, item);
  copy_capped_text(subpage, "title", kLongestTitle, item);
  copy_capped_text(subpage, "text", kLongestSubpageText, item);
  return item;
}

// Finds the first entry whose status is exactly "error". The pointer refers into the list, so it
// is valid only while the answer lives.
const Value* status_entry(const Array& statuses) {
  for (const Value& entry : statuses) {
    const Value* status = entry.get("status");
    const std::string* text = status != nullptr ? status->if_string() : nullptr;
    if (text != nullptr && *text == "error") return &entry;
  }
  return nullptr;
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.request_body = [](std::string_view method, const Value& input) {
    // The functions above return a Read; hook_outcome_of turns it into the outcome type that the
    // hook record expects.
    return hook_outcome_of(request_body(method, input));
  };
  // One run serves as the answer's check and as its result.
  hooks.answer = [](std::string_view method, const Value& answer) {
    // The parameter "answer" hides the function of the same name, so the call needs the exa::
    // prefix.
    return hook_outcome_of(exa::answer(method, answer));
  };
}

}  // namespace korvela::connectors::exa
