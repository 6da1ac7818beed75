/*
 * Turns a 400 answer that carries the validation code into one of two stable codes and a readable
 * message, both read from the answer alone. The message hook asks the code hook first, so a
 * message comes only with a code.
 */
#include "korvela-connectors/src/leadmagic/mod.h"

#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::leadmagic {

namespace {

using platform::json::Value;

constexpr std::uint16_t kValidationStatus = 400;
constexpr std::string_view kValidationCode = "validation_error";

const std::string* text_member(const Value& answer, std::string_view key) {
  // An absent member and one that is no string both give null, so callers need one test.
  const Value* value = answer.get(key);
  return value != nullptr ? value->if_string() : nullptr;
}

}  // namespace

std::optional<std::string_view> error_code(std::uint16_t status, const Value& answer) {
  if (status != kValidationStatus) return std::nullopt;
  const std::string* code = text_member(answer, "code");
  if (code == nullptr || *code != kValidationCode) return std::nullopt;
  const std::string* detail = text_member(answer, "detail");
  // The detail is compared untrimmed: one extra space at its end gives provider_validation.
  if (detail != nullptr && *detail == kMissingCompanyDetail) return kInputMissing;
  return kProviderValidation;
}

std::optional<std::string> error_message(std::uint16_t status, const Value& answer) {
  if (!error_code(status, answer)) return std::nullopt;
  const std::string* detail = text_member(answer, "detail");
  if (detail == nullptr) return std::nullopt;
  const std::string_view trimmed = trim_white_space(*detail);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.error_code = &error_code;
  hooks.error_message = &error_message;
}

}  // namespace korvela::connectors::leadmagic
