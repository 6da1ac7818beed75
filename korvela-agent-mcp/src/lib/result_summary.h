#pragma once

// Short texts that describe a large tool answer in place of its JSON text: the
// answer's headline numbers and where the rest is. Never fails: a missing or
// mistyped member takes a fixed default.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.h"

namespace korvela::agent {

namespace json = platform::json;

// Recognises the shape of the answer by its members and describes it, or gives the
// fixed sentence for answers of no known shape.
std::string summarize_result(const json::Value& body);

// A page of table rows; `row_count` is the number of elements of its `rows`.
std::string summarize_table_window(const json::Value& body, std::size_t row_count);
// A table's fields; `columns` are the elements of its `columns`.
std::string summarize_table_profile(const json::Value& body, const json::Array& columns);
// A formula tried on a few rows; `expression` is its `expression` text.
std::string summarize_formula_preview(const json::Value& body, std::string_view expression);

// The string member `name` of an object, or nothing.
std::optional<std::string_view> element_name(const json::Value& element);
// The names of the elements that have one, in array order.
std::vector<std::string_view> join_element_names(const json::Array& elements);

std::string make_truncated_word();

}  // namespace korvela::agent
