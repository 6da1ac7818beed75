#pragma once

// The hooks of the prospeo provider module. Every request nests its lookup inputs
// under "data" beside top-level flags, so the module builds the bodies; it checks
// that a successful answer is a no-match or a match before the declared outputs
// are read, and classes failed calls by the provider's error code.
//
// The hooks only read what they are given; bodies own their texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "declaration-model/enums.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::prospeo {

// Sets the key of the object to a copy of the text.
void insert_text_field(platform::json::Object& object, std::string_view key, std::string_view text);

// The body of the four methods: the person methods {"only_verified_email",
// "enrich_mobile", "data", "only_verified_mobile" when given}, "enrich_company"
// {"data"}. "data" holds the trimmed non-blank lookup keys; "email" and
// "linkedin_url" are required by their methods. BadValue "prospeo operation" for any
// other method.
platform::Result<platform::json::Value, catalog::IntegrationError> request_body(std::string_view method,
                                                                                const platform::json::Value& input);

// A 2xx answer object that is a no-match or a well-formed match of the method's
// record; BadValue "prospeo response" otherwise.
platform::Status<catalog::IntegrationError> answer_check(std::string_view method, std::uint16_t status,
                                                         const platform::json::Value& answer);

// The class of the answer's "error_code"; for a code outside the table, the
// status's class, or provider_unavailable without a status. None without a text
// "error_code".
std::optional<model::ErrorClass> error_class(std::optional<std::uint16_t> status,
                                             const platform::json::Value* answer);

// Puts the module's hooks into prospeo's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::prospeo
