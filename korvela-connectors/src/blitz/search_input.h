#pragma once

// The filter trees of blitz's two searches. One static, read-only tree per search
// serves twice: turned into the JSON schema that the provider publishes for the
// method's input, and as the test that every call input of the method passes
// before a request is built. Both come from the same tree, so they cannot drift
// apart; the test is stricter than the schema in places (blank texts, white space
// around a cursor, a range whose min is above its max).
//
// The schema builders cannot fail and build a new value on every call. The checks
// answer BadValue with one fixed text per search and never say which filter was
// refused: the text points to the published schema.
//
//   if (auto checked = check_company_search(input); !checked) return fail(std::move(checked).error());

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::blitz::search_input {

inline constexpr std::string_view kCompanySearchRefused = "blitz company_search input; use the published input_schema";
inline constexpr std::string_view kFindPeopleRefused = "blitz find_people input; use the published input_schema";

// The most bytes of a search's call input, written as compact JSON.
inline constexpr std::size_t kMaxSearchInputBytes = 8192;
// The most characters (Unicode scalar values) of one text of a list.
inline constexpr std::size_t kMaxFilterTextScalars = 256;

struct FilterNode;

// One named property of an object node.
struct FilterProperty {
  std::string_view name;
  const FilterNode* node;
};

// An object with these properties only, in this order.
struct Fields {
  std::span<const FilterProperty> properties;
};
// A list of 1 to max_items texts; when choices is not empty, each one of them.
struct TextList {
  std::uint64_t max_items;
  std::span<const std::string_view> choices;
};
// A non-negative whole number from min to max.
struct Integer {
  std::uint64_t min;
  std::uint64_t max;
};
// A boolean.
struct Flag {};
// A page cursor, or null.
struct Cursor {};

struct FilterNode {
  std::variant<Fields, TextList, Integer, Flag, Cursor> form;
};

// The roots of the two searches' inputs.
const FilterNode& company_search_root();
const FilterNode& find_people_root();

// The JSON schema of one node.
platform::json::Value convert_schema(const FilterNode& node);
// The "properties" object of an object node, one key per property in table order.
platform::json::Object convert_properties(const Fields& fields);
// One member of that object: the property's name and its node's schema.
platform::json::Member convert_property(const FilterProperty& property);

// The published input schemas of the two searches.
platform::json::Value company_search_schema();
platform::json::Value find_people_schema();

// Whether the node accepts the value.
bool filter_accepts(const FilterNode& node, const platform::json::Value& value);

// The whole call input of a search: at most 8192 bytes of compact JSON, accepted
// by the root, with "company" (find_people: "people" or "company").
platform::Status<catalog::IntegrationError> check_company_search(const platform::json::Value& input);
platform::Status<catalog::IntegrationError> check_find_people(const platform::json::Value& input);

}  // namespace korvela::connectors::blitz::search_input
