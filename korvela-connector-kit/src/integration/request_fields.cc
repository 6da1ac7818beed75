/*
 * Turns the loose JSON values of a call input into the typed values a request carries.
 * declared_request_fields lists the fields of a method, read_declared_input takes one field's
 * value from the input and has coerce_declared_input convert it by kind, and path_placeholder_text
 * renders a converted value for a URL path. The conversion gives nullopt both for a missing value
 * and for one that does not fit, so read_declared_input decides when that is an error. Strings are
 * trimmed before they are interpreted, and no state is kept between calls.
 */
#include "korvela-connector-kit/src/integration/request_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <variant>

#include "korvela-connector-kit/src/integration/outbound_url_guard.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"
#include "platform/text/white_space.h"

namespace korvela::kit {

namespace {

using platform::json::Array;
using platform::json::Number;
using platform::json::Value;
using Variant = FieldKind::Variant;

// 2^53: every whole double up to it is an exact integer.
constexpr double kLargestExactWhole = 9007199254740992.0;

// The choices are lent, not copied: the span still points into the catalog record, which must
// outlive the kind.
FieldKind kind_with(Variant variant, std::string_view text = {}, std::span<const std::string> choices = {},
                    bool default_value = false) {
  FieldKind kind;
  kind.variant = variant;
  kind.text = text;
  kind.choices = choices;
  kind.default_value = default_value;
  return kind;
}

// The runtime's view of a checked kind, matched by the kind's type: the two
// records number their kinds differently.
struct KindOf {
  using K = catalog::RequestFieldKind;
  FieldKind operator()(const K::Text&) const { return kind_with(Variant::text); }
  FieldKind operator()(const K::Integer&) const { return kind_with(Variant::integer); }
  FieldKind operator()(const K::Number&) const { return kind_with(Variant::number); }
  FieldKind operator()(const K::Bool&) const { return kind_with(Variant::bool_); }
  FieldKind operator()(const K::Id&) const { return kind_with(Variant::id); }
  FieldKind operator()(const K::List&) const { return kind_with(Variant::list); }
  FieldKind operator()(const K::Fixed& fixed) const { return kind_with(Variant::fixed, fixed.text); }
  FieldKind operator()(const K::Choice& choice) const { return kind_with(Variant::choice, {}, choice.choices); }
  FieldKind operator()(const K::Flag& flag) const { return kind_with(Variant::flag, flag.text); }
  FieldKind operator()(const K::BoolOr& bool_or) const { return kind_with(Variant::bool_or, {}, {}, bool_or.value); }
};

// A key that the catalog method does not list counts as optional.
bool input_is_required(const catalog::IntegrationMethod& method, std::string_view key) {
  return std::any_of(method.inputs.begin(), method.inputs.end(),
                     [&](const catalog::IntegrationInput& input) { return input.key == key && input.required; });
}

const Value* input_value(const Value& input, std::string_view key) { return input.get(key); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the first text is folded, so the second must already be in lower case. Texts of different
// length never match.
bool equals_ascii_folded(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(),
                    [](char a, char b) { return ascii_lower(a) == b; });
}

// "true" or "false" in any mix of ASCII letter case.
std::optional<bool> bool_word(std::string_view text) {
  if (equals_ascii_folded(text, "true")) return true;
  if (equals_ascii_folded(text, "false")) return false;
  return std::nullopt;
}

// A number or any other word, such as 1 or "yes", gives nullopt rather than false, which lets
// bool_or fall back to its default.
std::optional<bool> read_bool(const Value* value) {
  if (value == nullptr) return std::nullopt;
  if (const bool* b = value->if_bool()) return *b;
  if (auto text = trimmed_text(value)) return bool_word(*text);
  return std::nullopt;
}

// An optional "+" or "-", then one or more decimal digits, within 64 bits.
std::optional<std::int64_t> signed_integer_text(std::string_view text) {
  // from_chars reads a leading "-" but refuses "+", so the plus is taken off here. Without the
  // check for a following minus, "+-5" would then be read as -5.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12a" parses without an error but stops before the end, and
  // 9223372036854775808 is all digits but out of range.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// JSON has no form for infinity or NaN, so neither may become a value.
std::optional<Value> finite_number(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  std::optional<Number> number = Number::of_double(value);
  if (!number) return std::nullopt;
  return Value(std::move(*number));
}

std::optional<std::string_view> non_blank_trimmed(std::string_view text) {
  const std::string_view trimmed = platform::text::trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<Value> text_value(const Value* value) {
  if (auto text = trimmed_text(value)) return Value(*text);
  return std::nullopt;
}

// A JSON number counts when it is whole, so 3.0 gives 3 and 3.5 gives nothing. Text must be digits
// with an optional sign, so "3" is read but "3.0" is not.
std::optional<Value> integer_value(const Value* value) {
  if (value == nullptr) return std::nullopt;
  if (const Number* number = value->if_number()) {
    if (auto whole = integral_number(*number)) return Value(*whole);
    return std::nullopt;
  }
  if (auto text = trimmed_text(value)) {
    if (auto whole = signed_integer_text(*text)) return Value(*whole);
  }
  return std::nullopt;
}

std::optional<Value> number_value(const Value* value) {
  if (value == nullptr) return std::nullopt;
  if (const Number* number = value->if_number()) return finite_number(number->as_double());
  if (auto text = trimmed_text(value)) {
    if (auto read = platform::text::read_decimal_double(*text)) return finite_number(*read);
  }
  return std::nullopt;
}

// A whole number becomes its decimal text, so 42 and "42" both give "42", while 4.5 is refused.
// Text is only trimmed here; its characters are checked in path_placeholder_text, when the id goes
// into a path.
std::optional<Value> id_value(const Value* value) {
  if (value != nullptr) {
    if (const Number* number = value->if_number()) {
      if (auto whole = integral_number(*number)) return Value(platform::text::decimal(*whole));
      return std::nullopt;
    }
  }
  return text_value(value);
}

// The first choice doubles as the default for a missing, null or blank value. Anything else must
// match a choice exactly after trimming: with choices "asc" and "desc", " desc " gives "desc", but
// "DESC" and 5 give nullopt.
std::optional<Value> choice_value(const Value* value, std::span<const std::string> choices) {
  if (choices.empty()) return std::nullopt;
  if (value == nullptr || value->is_null()) return Value(choices.front());
  const std::string* text = value->if_string();
  if (text == nullptr) return std::nullopt;
  const std::string_view trimmed = platform::text::trim_white_space(*text);
  if (trimmed.empty()) return Value(choices.front());
  if (std::find(choices.begin(), choices.end(), trimmed) == choices.end()) return std::nullopt;
  return Value(trimmed);
}

std::optional<Value> list_value(const Value* value) {
  if (value == nullptr) return std::nullopt;
  if (const std::string* text = value->if_string()) return text_list_from_text(*text);
  if (const Array* elements = value->if_array()) return text_list_from_array(*elements);
  return std::nullopt;
}

bool is_id_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// An empty list is treated as no value, so a required list holding only blanks fails like a
// missing one.
std::optional<Value> non_empty_list(Array texts) {
  if (texts.empty()) return std::nullopt;
  return Value(std::move(texts));
}

}  // namespace

// The declared fields come first in their own order, then the catalog inputs that none of them
// reads, which go into the body under their own key with the default kind. With a field reading b
// and inputs a (optional), b and c (required), the order is b, c, a.
std::vector<RequestField> declared_request_fields(const catalog::IntegrationMethod& method,
                                                  const catalog::MethodDeclaration& declared) {
  std::vector<RequestField> fields;
  fields.reserve(declared.fields.size() + method.inputs.size());
  for (const catalog::RequestField& field : declared.fields) {
    fields.push_back({std::visit(KindOf{}, field.kind.form), field.input, field.wire, field.place,
                      input_is_required(method, field.input)});
  }
  // Compares the input a field reads, not its wire name, so a renamed input is not sent a second
  // time under its own key.
  const auto named = [&](const catalog::IntegrationInput& input) {
    return std::any_of(declared.fields.begin(), declared.fields.end(),
                       [&](const catalog::RequestField& field) { return field.input == input.key; });
  };
  // One pass for each value puts required inputs before optional ones and keeps the catalog order
  // within both groups.
  for (bool required : {true, false}) {
    for (const catalog::IntegrationInput& input : method.inputs) {
      if (input.required != required || named(input)) continue;
      fields.push_back({{}, input.key, input.key, model::PlaceFile::body, input.required});
    }
  }
  return fields;
}

platform::Result<std::optional<Value>, catalog::IntegrationError> read_declared_input(const RequestField& field,
                                                                                     bool required,
                                                                                     const Value& input) {
  std::optional<Value> value = coerce_declared_input(input_value(input, field.input), field.kind);
  // A choice fails even when optional, because choice_value has already replaced a missing value
  // with the default, so nullopt means a bad value or an empty choice list. For other kinds an
  // optional value that does not convert is simply left out.
  if (!value && (required || field.kind.variant == Variant::choice)) {
    return platform::fail(catalog::IntegrationError::bad_value(field.input));
  }
  return value;
}

// A null pointer stands for a missing key and is accepted by every kind.
std::optional<Value> coerce_declared_input(const Value* value, const FieldKind& kind) {
  switch (kind.variant) {
    case Variant::text:
      return text_value(value);
    case Variant::integer:
      return integer_value(value);
    case Variant::number:
      return number_value(value);
    case Variant::bool_:
      if (auto b = read_bool(value)) return Value(*b);
      return std::nullopt;
    case Variant::id:
      return id_value(value);
    case Variant::list:
      return list_value(value);
    case Variant::fixed:
      // The input is ignored, so a fixed field has its value even when the caller sends nothing.
      return Value(kind.text);
    case Variant::choice:
      return choice_value(value, kind.choices);
    case Variant::flag:
      // An empty optional does not equal true, so false, missing and unreadable values all leave
      // the flag out.
      if (read_bool(value) == true) return Value(kind.text);
      return std::nullopt;
    case Variant::bool_or:
      return Value(read_bool(value).value_or(kind.default_value));
  }
  return std::nullopt;
}

// The view points into the value's own string and must not outlive it.
std::optional<std::string_view> trimmed_text(const Value* value) {
  if (value == nullptr) return std::nullopt;
  const std::string* text = value->if_string();
  if (text == nullptr) return std::nullopt;
  return non_blank_trimmed(*text);
}

std::optional<std::int64_t> integral_number(const Number& number) {
  // Tried first because a double cannot hold every integer above 2^53: 9007199254740993 would come
  // back as 9007199254740992.
  if (auto exact = number.as_i64()) return exact;
  const double value = number.as_double();
  // The bound also keeps the cast below in range, since converting a double too large for 64 bits
  // is undefined behaviour. 1000.0 passes, 2.5 and 1e300 do not.
  if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > kLargestExactWhole) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

// Elements that are not strings, or are blank, are dropped without an error: [" a ", 5, ""] gives
// ["a"].
Array collect_trimmed_texts(std::span<const Value> values) {
  Array out;
  for (const Value& value : values) {
    if (auto text = trimmed_text(&value)) out.emplace_back(*text);
  }
  return out;
}

Array collect_trimmed_texts(std::span<const std::string_view> texts) {
  Array out;
  for (std::string_view text : texts) {
    if (auto trimmed = non_blank_trimmed(text)) out.emplace_back(*trimmed);
  }
  return out;
}

std::optional<Value> text_list_from_array(std::span<const Value> elements) {
  return non_empty_list(collect_trimmed_texts(elements));
}

// Splits at every comma and leaves trimming and blank parts to collect_trimmed_texts: "a, ,b"
// gives the parts "a", " " and "b", then the list ["a", "b"]. Empty text gives one empty part and
// so nullopt.
std::optional<Value> text_list_from_text(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return non_empty_list(collect_trimmed_texts(parts));
}

// A string is given without quotes; other values are given as compact JSON, so true becomes
// "true".
std::string value_to_text(const Value& value) {
  if (const std::string* text = value.if_string()) return *text;
  return platform::json::write_compact(value);
}

std::string percent_encode_segment(std::string_view text) { return encode_path_segment(text); }

// Errors here name the field's wire name, while read_declared_input names its input key. An id is
// returned unencoded because its permitted bytes need no escaping in a path.
platform::Result<std::string, catalog::IntegrationError> path_placeholder_text(const RequestField& field,
                                                                               const Value& value) {
  std::string text = value_to_text(value);
  if (field.kind.variant == Variant::id) {
    if (!std::all_of(text.begin(), text.end(), is_id_byte)) {
      return platform::fail(catalog::IntegrationError::bad_value(field.wire));
    }
    return text;
  }
  // In a URL path these two segments mean the current and the parent level, so normalising the URL
  // would change which resource is addressed. An id needs no such test, as a dot is not an id
  // byte.
  if (text == "." || text == "..") return platform::fail(catalog::IntegrationError::bad_value(field.wire));
  return percent_encode_segment(text);
}

// The returned view points into the input, which must stay alive and unchanged while it is used.
platform::Result<std::string_view, catalog::IntegrationError> required_text_input(const Value& input,
                                                                                  std::string_view key) {
  if (auto text = trimmed_text(input_value(input, key))) return *text;
  return platform::fail(catalog::IntegrationError::bad_value(key));
}

// A missing key and an unreadable value both give nullopt, so the caller cannot tell them apart.
std::optional<bool> optional_bool_input(const Value& input, std::string_view key) {
  return read_bool(input_value(input, key));
}

}  // namespace korvela::kit
