/*
 * Makes one web search request out of loosely typed input, and a plain list of pages out of its
 * answer. On the way in, queries are gathered from a text or a list, the mode must be a known one,
 * and numbers that cannot be used are dropped or replaced instead of refused. On the way out, the
 * whole answer is refused or every member of its results list becomes one page, in the same order.
 * fill_hooks adapts the two plain functions to the kit's hook form.
 */
#include "korvela-connectors/src/parallel/mod.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::parallel {

namespace {

using catalog::IntegrationError;
using platform::fail;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kSearchQueries = "search_queries";
constexpr std::string_view kQuery = "query";
constexpr std::string_view kObjective = "objective";
constexpr std::string_view kMode = "mode";
constexpr std::string_view kMaxCharsTotal = "max_chars_total";
constexpr std::string_view kMaxResults = "max_results";
constexpr std::string_view kAdvancedSettings = "advanced_settings";
// Compared byte for byte after trimming, so " fast " passes and "Fast" is refused.
constexpr std::array<std::string_view, 4> kModes = {"turbo", "fast", "basic", "advanced"};

constexpr std::string_view kResponse = "parallel response";
constexpr std::string_view kType = "type";
constexpr std::string_view kErrorType = "error";
constexpr std::string_view kResults = "results";
constexpr std::string_view kExcerpts = "excerpts";
// The members of a result page that are copied as they stand, in this order.
constexpr std::array<std::string_view, 3> kPageMembers = {"url", "title", "publish_date"};

void add_query(Array& queries, std::string_view query) {
  query = trim_white_space(query);
  if (!query.empty()) queries.push_back(make_json_string(query));
}

// One query a line of a text (a carriage return before the line feed is trimmed
// with the line), or one a text member of a list; empty ones are dropped.
Array queries_of(const Value* source) {
  Array queries;
  if (source == nullptr) return queries;
  if (const std::string* text = source->if_string()) {
    std::string_view rest = *text;
    // For "a\r\n\nb" the loop offers "a\r" and an empty line, and the call after it offers "b";
    // trimming and the empty test leave the queries "a" and "b".
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      add_query(queries, rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
    // The rest after the last line feed, or the whole text when it has none.
    add_query(queries, rest);
  } else if (const Array* list = source->if_array()) {
    for (const Value& member : *list) {
      // A list member is one query even when it holds line feeds, and members that are no text are
      // skipped.
      if (const std::string* query = member.if_string()) add_query(queries, *query);
    }
  }
  return queries;
}

// "search_queries" unless it is absent or null, else "query".
const Value* query_source(const Value& input) {
  const Value* queries = input.get(kSearchQueries);
  // A "search_queries" that is present but blank still wins: "query" is then not consulted and the
  // request fails for want of a query.
  if (queries != nullptr && !queries->is_null()) return queries;
  return input.get(kQuery);
}

// A number written as plain unsigned digits within 64 bits.
std::optional<std::uint64_t> unsigned_number(const Value* value) {
  const platform::json::Number* number = value != nullptr ? value->if_number() : nullptr;
  if (number == nullptr) return std::nullopt;
  // Numbers that are negative or written with a fraction give none, as does a text such as "10",
  // which has no number to read.
  return read_u64_text(number->written());
}

Value result_page(const Value& member) {
  Object page;
  // A member that is no object still gives a page, an empty one, so the rows keep the count and
  // positions of the results.
  if (!member.is_object()) return Value(std::move(page));
  for (std::string_view key : kPageMembers) {
    // An absent member is left out, while one that is null is copied as null.
    if (const Value* value = member.get(key)) page.set(std::string(key), copy_json_value(*value));
  }
  const Value* excerpts = member.get(kExcerpts);
  // Without a list there is no "excerpts" member; a list that holds no texts gives an empty one.
  if (const Array* list = excerpts != nullptr ? excerpts->if_array() : nullptr) {
    Array cut;
    for (const Value& excerpt : *list) {
      if (const std::string* text = excerpt.if_string()) cut.push_back(make_json_string(cut_excerpt(*text)));
    }
    page.set(std::string(kExcerpts), Value(std::move(cut)));
  }
  return Value(std::move(page));
}

bool is_error_answer(const Value& answer) {
  const std::string* type = text_member(answer, kType);
  return type != nullptr && *type == kErrorType;
}

}  // namespace

platform::Result<Value, IntegrationError> request_body(std::string_view, const Value& input) {
  Array queries = queries_of(query_source(input));
  if (queries.empty()) return fail(IntegrationError::bad_value(kSearchQueries));
  Object body;
  body.set(std::string(kSearchQueries), Value(std::move(queries)));
  if (std::optional<std::string_view> objective = kit::trimmed_text(input.get(kObjective))) {
    body.set(std::string(kObjective), make_json_string(*objective));
  }
  if (std::optional<std::string_view> mode = kit::trimmed_text(input.get(kMode))) {
    // An unknown mode is an error rather than being left out, so the search never runs silently at
    // another depth.
    if (std::find(kModes.begin(), kModes.end(), *mode) == kModes.end()) {
      return fail(IntegrationError::bad_value(kMode));
    }
    body.set(std::string(kMode), make_json_string(*mode));
  }
  // The budget has no upper bound here, unlike the number of results.
  if (std::optional<std::uint64_t> budget = unsigned_number(input.get(kMaxCharsTotal))) {
    body.set(std::string(kMaxCharsTotal), Value(*budget));
  }
  // The limit is both the default and the cap: 3 stays 3, 25 becomes 10, and an absent or unusable
  // number gives 10. Zero is passed on as it is.
  const std::uint64_t results = std::min(unsigned_number(input.get(kMaxResults)).value_or(kMostResults), kMostResults);
  Object settings;
  settings.set(std::string(kMaxResults), Value(results));
  body.set(std::string(kAdvancedSettings), Value(std::move(settings)));
  return Value(std::move(body));
}

platform::Result<Value, IntegrationError> answer(const Value& answer) {
  // An answer that is no object, or an empty one, has no "results" either.
  const Value* results = answer.get(kResults);
  const Array* pages = results != nullptr ? results->if_array() : nullptr;
  // An answer whose type is "error" is refused even when it has a results list.
  if (pages == nullptr || is_error_answer(answer)) return fail(IntegrationError::bad_value(kResponse));
  Array rows;
  rows.reserve(pages->size());
  for (const Value& member : *pages) rows.push_back(result_page(member));
  return Value(std::move(rows));
}

std::string_view cut_excerpt(std::string_view text) { return cut_to_bytes(text, kExcerptLimit); }

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.request_body = always_decides<&request_body>;
  // The function is named with its namespace because the lambda's parameter, also called answer,
  // hides it.
  hooks.answer = [](std::string_view, const Value& answer) { return hook_outcome_of(parallel::answer(answer)); };
}

}  // namespace korvela::connectors::parallel
