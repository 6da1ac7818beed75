/*
 * Builds the bodies of two page-numbered searches, decides when their import stops, and recognises
 * one plan refusal. request_body finds the search, bounds the input, copies its filters, then
 * reads size and page; the first failure ends it with an error. Callers count pages from 1 and the
 * provider from 0, so request_body subtracts one as it writes the page, while pages works on the
 * number in the answer. The functions share only constants, and fill_hooks installs the three
 * hooks as plain function pointers.
 */
#include "korvela-connectors/src/aiark/mod.h"

#include <algorithm>
#include <array>
#include <string>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/writer.h"

namespace korvela::connectors::aiark {

namespace {

using catalog::IntegrationError;
using kit::HookOutcome;
using platform::json::Object;
using platform::json::Value;

// The searches and their filter keys; the first is named when no filter is given.
struct Search {
  std::string_view method;
  std::array<std::string_view, 2> filters;
};
// Filter order matters: it sets the order of keys in the body, and the first key is the one named
// in the missing-filter error.
constexpr std::array<Search, 2> kSearches = {{
    {"search_people", {"contact", "account"}},
    {"search_companies", {"account", "lookalikeDomains"}},
}};

// The one filter that is a list of domains rather than a filter object.
constexpr std::string_view kLookalikeDomains = "lookalikeDomains";
constexpr std::size_t kMaxLookalikeDomains = 5;

constexpr std::int64_t kDefaultPageSize = 100;
constexpr std::int64_t kFirstPage = 1;

constexpr std::uint16_t kPlanRefusedStatus = 403;
constexpr std::string_view kPlanRefusedText = "API access is not included in your plan";

IntegrationError refused() { return IntegrationError::bad_value(kSearchInputRefused); }

// The pointer leads into the constant table, so it stays valid; null means the method is no
// search.
const Search* find_search(std::string_view method) {
  for (const Search& search : kSearches) {
    if (search.method == method) return &search;
  }
  return nullptr;
}

// An empty list passes, and add_filter then leaves it out instead of refusing it.
bool is_domain_list(const platform::json::Array& list) {
  return list.size() <= kMaxLookalikeDomains && std::all_of(list.begin(), list.end(), [](const Value& item) {
           return item.is_string() && !is_blank(*item.if_string());
         });
}

// Copies a non-empty filter into the body; an absent, null or empty one adds
// nothing, and a value that can be no filter under its key is refused.
platform::Status<IntegrationError> add_filter(Object& body, std::string_view key, const Value* value) {
  if (value == nullptr || value->is_null()) return platform::Done{};
  const bool is_list_key = key == kLookalikeDomains;
  const Object* object = value->if_object();
  const platform::json::Array* list = value->if_array();
  if (!is_list_key && object != nullptr) {
    if (!object->empty()) body.append_new(std::string(key), copy_json_value(*value));
    return platform::Done{};
  }
  if (is_list_key && list != nullptr && is_domain_list(*list)) {
    if (!list->empty()) body.append_new(std::string(key), copy_json_value(*value));
    return platform::Done{};
  }
  // Reached when shape and key disagree, such as a list under "contact" or an object under
  // "lookalikeDomains", and for a domain list that is too long or holds a blank or non-text item.
  return platform::fail(refused());
}

// Whether (number + 2) x size, computed without wrapping, is above the row cap; a
// sum or product too large for 64 bits counts as above it, whatever the signs.
bool next_page_passes_cap(std::int64_t number, std::int64_t size) {
  // The number is the page just read, counted from 0, so the next page ends at row (number + 2) x
  // size. With size 100, number 98 gives 10,000 and the import goes on; 99 gives 10,100 and it
  // ends.
  std::int64_t next_count = 0;
  std::int64_t rows = 0;
  if (__builtin_add_overflow(number, 2, &next_count) || __builtin_mul_overflow(next_count, size, &rows)) {
    return true;
  }
  return rows > kMaxSearchRows;
}

bool is_true(const Value* value) { return value != nullptr && value->is_bool() && *value->if_bool(); }

std::optional<std::int64_t> whole_member(const Value& answer, std::string_view key) {
  const Value* value = answer.get(key);
  const platform::json::Number* number = value != nullptr ? value->if_number() : nullptr;
  if (number == nullptr) return std::nullopt;
  return kit::integral_number(*number);
}

}  // namespace

HookOutcome<Value> request_body(std::string_view method, const Value& input) {
  const Search* search = find_search(method);
  if (search == nullptr) return kit::kNotHandled;
  // The whole input is measured, including keys that are never sent.
  if (platform::json::write_compact(input).size() > kMaxSearchInputBytes) return refused();

  Object body;
  for (std::string_view key : search->filters) {
    if (auto added = add_filter(body, key, input.get(key)); !added) return std::move(added).error();
  }
  // Only filters are in the body so far, so this test has to come before page and size are
  // appended.
  if (body.empty()) return IntegrationError::bad_value(search->filters.front());

  auto size = read_search_number(input, "size", kDefaultPageSize);
  if (!size) return std::move(size).error();
  auto page = read_search_number(input, "page", kFirstPage);
  if (!page) return std::move(page).error();
  // This also keeps the divisor below from being zero.
  if (*size < 1 || *page < 1) return refused();
  // A larger size is lowered, not refused, and the cap is then checked with the lowered size. For
  // size 30, 10,000 / 30 is 333, so page 333 passes and 334 is refused.
  const std::int64_t page_size = std::min(*size, kMaxPageSize);
  // Both are positive, so the division tells without overflow whether the product
  // passes the cap.
  if (*page > kMaxSearchRows / page_size) return refused();

  body.append_new("page", Value(*page - 1));
  body.append_new("size", Value(page_size));
  return Value(std::move(body));
}

// The range is left to the caller: 0 or a negative number is returned as read.
platform::Result<std::int64_t, IntegrationError> read_search_number(const Value& input, std::string_view key,
                                                                    std::int64_t fallback) {
  const Value* value = input.get(key);
  if (value == nullptr || value->is_null()) return fallback;
  const std::optional<std::int64_t> number = read_numeric_input(*value);
  if (!number) return platform::fail(refused());
  return *number;
}

HookOutcome<kit::NextPage> pages(kit::PagingKind kind, const kit::PageState&, const Value& answer) {
  if (kind != kit::PagingKind::page || !answer.is_object()) return kit::kNotHandled;
  if (is_true(answer.get("last")) || is_true(answer.get("empty"))) return kit::NextPage{kit::ImportEnd{}};
  const std::optional<std::int64_t> number = whole_member(answer, "number");
  const std::optional<std::int64_t> size = whole_member(answer, "size");
  // If either number is missing or not whole, the cap can't be judged and the decision is passed
  // on.
  if (number && size && next_page_passes_cap(*number, *size)) return kit::NextPage{kit::ImportEnd{}};
  return kit::kNotHandled;
}

std::optional<std::string_view> error_code(std::uint16_t status, const Value& answer) {
  if (status != kPlanRefusedStatus) return std::nullopt;
  const Value* message = answer.get("message");
  const std::string* text = message != nullptr ? message->if_string() : nullptr;
  // "error" is read only when "message" is absent or not a text; any text in "message", even an
  // unrelated one, decides alone.
  if (text == nullptr) {
    const Value* error = answer.get("error");
    text = error != nullptr ? error->if_string() : nullptr;
  }
  // Apart from surrounding white space the match is exact, letter case included.
  if (text == nullptr || trim_white_space(*text) != kPlanRefusedText) return std::nullopt;
  return kPlanWithoutApiAccess;
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.request_body = &request_body;
  hooks.pages = &pages;
  hooks.error_code = &error_code;
}

}  // namespace korvela::connectors::aiark
