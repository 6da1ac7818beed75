// The answer operations: a provider's hooks first, then the declared outputs.

#include "korvela-connector-kit/src/integration/answer_mapping.h"

#include <optional>
#include <string>

#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "platform/json/pointer.h"
#include "platform/text/decimal.h"

namespace korvela::kit {

namespace {

using catalog::DeclaredOutput;
using catalog::IntegrationError;
using platform::json::Value;
using Kind = model::OutputKindFile::Variant;
using AnswerResult = platform::Result<Value, IntegrationError>;

// A non-empty JSON string; blanks count.
const std::string* filled_text(const Value& value) {
  const std::string* text = value.if_string();
  return text != nullptr && !text->empty() ? text : nullptr;
}

std::optional<Value> joined_texts(const Value& value, std::string_view pointer) {
  const platform::json::Array* items = value.if_array();
  if (items == nullptr) return std::nullopt;
  const std::vector<std::string_view> texts = collect_texts_at_pointer(*items, pointer);
  if (texts.empty()) return std::nullopt;
  std::size_t size = kJoinSeparator.size() * (texts.size() - 1);
  for (std::string_view text : texts) size += text.size();
  std::string joined;
  joined.reserve(size);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += kJoinSeparator;
    joined += texts[i];
  }
  return Value(std::move(joined));
}

// An id from a number: its integer in decimal, when it is a whole number.
std::optional<Value> id_of_number(const platform::json::Number& number) {
  std::optional<std::int64_t> integer = integral_number(number);
  if (!integer) return std::nullopt;
  return Value(platform::text::decimal(*integer));
}

// What an output's kind makes of the value found at one of its pointers.
std::optional<Value> output_value(const model::OutputKindFile& kind, const Value& found) {
  switch (kind.variant) {
    case Kind::text:
      if (const std::string* text = filled_text(found)) return Value(*text);
      return std::nullopt;
    case Kind::number:
      if (const platform::json::Number* number = found.if_number()) return Value(*number);
      return std::nullopt;
    case Kind::bool_:
      if (const bool* flag = found.if_bool()) return Value(*flag);
      return std::nullopt;
    case Kind::array:
      if (found.is_array()) return found;
      return std::nullopt;
    case Kind::id:
      if (const std::string* text = filled_text(found)) return Value(*text);
      if (const platform::json::Number* number = found.if_number()) return id_of_number(*number);
      return std::nullopt;
    case Kind::any:
      return found;
    case Kind::join:
      return joined_texts(found, kind.pointer);
    case Kind::bool_text:
      if (const bool* flag = found.if_bool()) {
        return Value(*flag ? kind.bool_text.when_true : kind.bool_text.when_false);
      }
      return std::nullopt;
  }
  return std::nullopt;
}

// Writes the output's key from the first pointer whose value yields a result; a key
// that is already there keeps its first writer, and no result leaves it out.
void write_output(platform::json::Object& row, const DeclaredOutput& output, const Value& root) {
  if (row.contains(output.to)) return;
  for (const std::string& pointer : output.from) {
    const Value* found = platform::json::resolve_pointer(root, pointer);
    if (found == nullptr) continue;
    if (std::optional<Value> value = output_value(output.kind, *found)) {
      row.append_new(output.to, std::move(*value));
      return;
    }
  }
}

bool has_output_to(const catalog::MethodDeclaration& method, std::string_view to) {
  for (const DeclaredOutput& output : method.outputs) {
    if (output.to == to) return true;
  }
  return false;
}

// The answer check, the answer hook, then the declared outputs. For a provider whose
// answer hook is also its check (exa, parallel, anthropic, openai) the hook's one
// run serves both: its error refuses the answer, its value is the row's answer.
AnswerResult map_found_answer(const ProviderDefinition& provider, const catalog::ConnectorDeclaration& declaration,
                              std::string_view method, std::uint16_t status, const Value& answer) {
  const ProviderHooks& hooks = provider.hooks;
  HookOutcome<platform::Done> checked = call_hook(hooks.answer_check, method, status, answer);
  if (checked.failed()) return platform::fail(std::move(checked).error());
  HookOutcome<Value> hooked = call_hook(hooks.answer, method, answer);
  if (hooked.failed()) return platform::fail(std::move(hooked).error());
  if (hooked.has_value()) return std::move(hooked).value();
  return map_method_answer(declaration, method, answer);
}

// The provider's declaration, once the method is known to be in it.
platform::Result<std::reference_wrapper<const catalog::ConnectorDeclaration>, IntegrationError>
declaration_with_method(const ProviderDefinition& provider, std::string_view method) {
  DeclarationResult declaration = declaration_of(provider);
  if (!declaration) return platform::fail(std::move(declaration).error());
  auto found = find_method(declaration->get(), method);
  if (!found) return platform::fail(std::move(found).error());
  return declaration;
}

}  // namespace

AnswerResult map_method_answer(const catalog::ConnectorDeclaration& declaration, std::string_view method,
                               const Value& answer) {
  const catalog::MethodDeclaration* declared = nullptr;
  for (const catalog::MethodDeclaration& candidate : declaration.methods) {
    if (candidate.id == method) {
      declared = &candidate;
      break;
    }
  }
  if (declared == nullptr) return platform::fail(IntegrationError::bad_value(kIntegrationMethod));

  const Value* root = &answer;
  if (declared->within) {
    if (const Value* within = platform::json::resolve_pointer(answer, *declared->within)) root = within;
  }

  platform::json::Object row;
  row.append_new("provider", Value(declaration.catalog.id.view()));
  row.append_new("operation", Value(method));
  for (const DeclaredOutput& output : declared->outputs) write_output(row, output, *root);
  // A file-level output stays shadowed by the method's output of its key even when
  // that one found nothing.
  for (const DeclaredOutput& output : declaration.outputs) {
    if (!has_output_to(*declared, output.to)) write_output(row, output, *root);
  }
  return Value(std::move(row));
}

std::vector<std::string_view> collect_texts_at_pointer(std::span<const Value> values, std::string_view pointer) {
  std::vector<std::string_view> texts;
  for (const Value& value : values) {
    const Value* found = platform::json::resolve_pointer(value, pointer);
    if (found == nullptr) continue;
    if (const std::string* text = filled_text(*found)) texts.emplace_back(*text);
  }
  return texts;
}

IntegrationError answer_error(std::string_view message) {
  return IntegrationError::field_error(std::string(kAnswerField), std::string(message));
}

AnswerResult ProviderInstance::map_answer(std::string_view method, std::uint16_t status, const Value& answer) const {
  auto declaration = declaration_with_method(*definition_, method);
  if (!declaration) return platform::fail(std::move(declaration).error());
  return map_found_answer(*definition_, declaration->get(), method, status, answer);
}

AnswerResult ProviderInstance::map_answer_with_input(std::string_view method, std::uint16_t status,
                                                     const Value& answer, const Value& input) const {
  auto declaration = declaration_with_method(*definition_, method);
  if (!declaration) return platform::fail(std::move(declaration).error());
  HookOutcome<Value> extracted = call_hook(definition_->hooks.extract_answer, method, status, answer, input);
  if (extracted.failed()) return platform::fail(std::move(extracted).error());
  if (extracted.has_value()) return std::move(extracted).value();
  return map_found_answer(*definition_, declaration->get(), method, status, answer);
}

}  // namespace korvela::kit
