// The class, code and message of a failed call.

#include "korvela-connector-kit/src/integration/error_classes.h"

#include <array>

#include "korvela-connector-kit/src/integration/miss_tests.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "platform/json/pointer.h"
#include "platform/text/white_space.h"

namespace korvela::kit {

namespace {

using model::ErrorClass;
using platform::json::Value;

// One row of the table that status_error_class searches before it falls back to ranges.
struct StatusClass {
  std::uint16_t status;
  ErrorClass error_class;
};

// The statuses of their own class; any other from 400 to 499 is invalid input, and
// everything else a provider that is unavailable.
constexpr std::array<StatusClass, 5> kStatusClasses = {{
    {401, ErrorClass::auth_failed},
    {402, ErrorClass::payment_required},
    {403, ErrorClass::forbidden},
    {408, ErrorClass::provider_unavailable},
    {429, ErrorClass::rate_limited},
}};

constexpr std::string_view kVerificationStatus = "verification_status";
constexpr std::string_view kPending = "pending";
constexpr std::uint16_t kApifyRunOutlasted = 408;
constexpr std::string_view kApifyMessage = "/error/message";
constexpr std::uint16_t kApifyMessageStatus = 400;

// The first "errors" entry of the status whose body test, if any, holds; without an
// answer the entries with a body are passed over.
std::optional<ErrorClass> declared_error_class(const catalog::ConnectorDeclaration& declaration,
                                               std::uint16_t status, const Value* answer) {
  // Order in the declaration matters. An entry without a body accepts every answer of its status,
  // so a later entry for the same status is never reached; entries with a body test have to stand
  // before it.
  for (const catalog::DeclaredError& entry : declaration.errors) {
    if (entry.status != status) continue;
    if (!entry.body || (answer != nullptr && answer_matches(*answer, *entry.body))) return entry.error_class;
  }
  return std::nullopt;
}

}  // namespace

ErrorClass status_error_class(std::uint16_t status) {
  // The table goes first because its rows would otherwise fall into the 4xx range: 408 gives
  // provider_unavailable here, not invalid_input. Of the rest, 404 gives invalid_input, while 302
  // and 500 give provider_unavailable.
  for (const StatusClass& row : kStatusClasses) {
    if (row.status == status) return row.error_class;
  }
  if (status >= 400 && status <= 499) return ErrorClass::invalid_input;
  return ErrorClass::provider_unavailable;
}

std::optional<ErrorClass> instantly_error_class(std::optional<std::uint16_t>, const Value* answer) {
  // Each step passes null on, so a missing answer, a missing field and a field that is not a
  // string all end in nullopt, which leaves the class to the later rules of
  // ProviderInstance::error_class.
  const Value* verification = answer != nullptr ? answer->get(kVerificationStatus) : nullptr;
  const std::string* text = verification != nullptr ? verification->if_string() : nullptr;
  if (text == nullptr || platform::text::trim_white_space(*text) != kPending) return std::nullopt;
  return ErrorClass::provider_unavailable;
}

std::optional<ErrorClass> apify_error_class(std::optional<std::uint16_t> status, const Value*) {
  // An empty status also differs from 408, so a call without a status gets no ruling here. For 408
  // this ruling replaces the provider_unavailable of the status table.
  if (status != kApifyRunOutlasted) return std::nullopt;
  return ErrorClass::provider_response_lost;
}

std::optional<std::string> apify_error_message(std::uint16_t status, const Value& answer) {
  if (status != kApifyMessageStatus) return std::nullopt;
  const Value* message = platform::json::resolve_pointer(answer, kApifyMessage);
  const std::string* text = message != nullptr ? message->if_string() : nullptr;
  if (text == nullptr) return std::nullopt;
  const std::string_view trimmed = platform::text::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  // Copied out, because `trimmed` only views text owned by `answer`.
  return std::string(trimmed);
}

// The first source that rules wins: the provider's hook, the declaration's errors, then the status
// alone. The hook runs before the test for a missing status because it may rule from the answer by
// itself, as instantly_error_class does.
ErrorClass ProviderInstance::error_class(std::optional<std::uint16_t> status, const Value* answer) const {
  if (definition_->hooks.error_class) {
    if (std::optional<ErrorClass> ruled = definition_->hooks.error_class(status, answer)) return *ruled;
  }
  if (!status) return ErrorClass::provider_unavailable;
  // A declaration that is null is passed over rather than reported, so a failed call still gets a
  // class from its status.
  if (const catalog::ConnectorDeclaration* declaration = definition_->declaration()) {
    if (std::optional<ErrorClass> declared = declared_error_class(*declaration, *status, answer)) return *declared;
  }
  return status_error_class(*status);
}

// Nullopt means either that the provider has no hook or that its hook found no code; callers
// cannot tell the two apart.
std::optional<std::string_view> ProviderInstance::error_code(std::uint16_t status, const Value& answer) const {
  if (!definition_->hooks.error_code) return std::nullopt;
  return definition_->hooks.error_code(status, answer);
}

std::optional<std::string> ProviderInstance::error_message(std::uint16_t status, const Value& answer) const {
  if (!definition_->hooks.error_message) return std::nullopt;
  return definition_->hooks.error_message(status, answer);
}

}  // namespace korvela::kit
