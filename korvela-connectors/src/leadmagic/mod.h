#pragma once

// The hooks of the leadmagic provider module: the provider's validation failure
// named by one of two stable codes, with its explanation as the message. Every
// method is otherwise its declaration alone. Neither hook fails.
//
//   auto code = error_code(400, answer);  // "input_missing", "provider_validation" or none

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/json/value.h"

namespace korvela::connectors::leadmagic {

inline constexpr std::string_view kInputMissing = "input_missing";
inline constexpr std::string_view kProviderValidation = "provider_validation";

// The e-mail finder's "detail" when it lacks the company, compared byte for byte.
inline constexpr std::string_view kMissingCompanyDetail =
    "Add a company domain or company_name so Email Finder can resolve the address. If you only have the B2B "
    "profile URL, use /v1/people/b2b-profile-to-email to get the work email directly.";

// The code of a 400 answer whose "code" is "validation_error"; none otherwise.
std::optional<std::string_view> error_code(std::uint16_t status, const platform::json::Value& answer);

// The trimmed "detail" of an answer that has a code, when it is not blank.
std::optional<std::string> error_message(std::uint16_t status, const platform::json::Value& answer);

// Puts the module's hooks into leadmagic's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::leadmagic
