/*
 * Converts a method's inputs from their file form to IntegrationInput, descending into nested
 * children as check_input and check_declared_inputs call each other. The names of the file's
 * objects travel down unchanged, so a nested input may refer to the same objects as a top one. The
 * first fault ends the whole conversion, and the inputs are consumed by it.
 */
#include "declaration-catalog/checks/inputs.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "declaration-catalog/checks/reading.h"
#include "platform/json/writer.h"

namespace korvela::catalog::checks {
namespace {

constexpr std::string_view kNotAnObject = " is not an object of this file";

bool names_object(const std::vector<std::string>& object_names, std::string_view name) {
  return std::find(object_names.begin(), object_names.end(), name) != object_names.end();
}

// An absent value stays absent instead of becoming an empty text.
std::optional<std::string> compact_text(const std::optional<platform::json::Value>& value) {
  if (!value) return std::nullopt;
  return platform::json::write_compact(*value);
}

// The input's type must be set before this is called, because it decides the case with no accepts.
// A template_ input without accepts takes templates; with value_only it takes neither fields nor
// templates, since a written accepts overrides the type.
void set_accepts(IntegrationInput& input, std::optional<model::AcceptsFile> accepts) {
  input.accepts_field = true;
  input.accepts_value = true;
  input.accepts_template = false;
  if (!accepts) {
    input.accepts_template = input.type == model::InputType::template_;
  } else if (*accepts == model::AcceptsFile::value_only) {
    input.accepts_field = false;
  } else if (*accepts == model::AcceptsFile::template_) {
    input.accepts_template = true;
  }
}

// An input is exactly one of: a value the caller gives, a value of the row, or an
// item of an object of the file (which may depend on other inputs).
Checked<InputSource> source_of(model::InputFile& input, std::string_view at,
                               const std::vector<std::string>& object_names) {
  // A row value that also has an object or any depends_on is refused, not resolved by preference.
  if (input.row_value) {
    if (input.object || !input.depends_on.empty()) return fail_at(at, message::kOneSourceOnly);
    return InputSource{InputSource::RowValue{}};
  }
  if (input.object) {
    // The name is looked up before the return below moves it out of the input.
    if (!names_object(object_names, *input.object)) return fail_at(child_pointer(at, "object"), quoted(*input.object, kNotAnObject));
    return InputSource{InputSource::Object{std::move(*input.object), std::move(input.depends_on)}};
  }
  // Without an object there is nothing for depends_on to qualify, so a plain value that lists any
  // is refused.
  if (!input.depends_on.empty()) return fail_at(at, message::kOneSourceOnly);
  return InputSource{InputSource::Value{}};
}

Checked<IntegrationInput> check_input(model::InputFile&& input, std::string_view at,
                                      const std::vector<std::string>& object_names) {
  IntegrationInput checked;
  checked.key = std::move(input.key);
  checked.type = input.type;
  checked.description = std::move(input.description);
  checked.example = compact_text(input.example);
  checked.default_value = compact_text(input.default_);
  checked.label = std::move(input.label);
  checked.format = std::move(input.format);
  checked.choices = std::move(input.choices);
  // An input without children gives an empty list, which ends the recursion. Faults are located by
  // the growing pointer, for example "/inputs/2/children/0" for the first child of the third
  // input.
  auto children = check_declared_inputs(std::move(input.children), child_pointer(at, "children"), object_names);
  if (!children) return platform::fail(std::move(children).error());
  checked.children = std::move(children).value();
  if (input.properties_from && !names_object(object_names, *input.properties_from)) {
    return fail_at(child_pointer(at, "properties_from"), quoted(*input.properties_from, kNotAnObject));
  }
  checked.properties_from = std::move(input.properties_from);
  set_accepts(checked, input.accepts);
  auto source = source_of(input, at, object_names);
  if (!source) return platform::fail(std::move(source).error());
  checked.source = std::move(source).value();
  checked.required = input.required;
  return checked;
}

}  // namespace

Checked<std::vector<IntegrationInput>> check_declared_inputs(std::vector<model::InputFile> inputs, std::string_view at,
                                                             const std::vector<std::string>& object_names) {
  std::vector<IntegrationInput> checked;
  checked.reserve(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    auto input = check_input(std::move(inputs[i]), child_pointer(at, i), object_names);
    if (!input) return platform::fail(std::move(input).error());
    checked.push_back(std::move(input).value());
  }
  return checked;
}

}  // namespace korvela::catalog::checks
