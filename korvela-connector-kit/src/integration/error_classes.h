#pragma once

// What a failed provider call was: its class, from a provider's rule, the
// declaration's "errors" or the HTTP status; and the provider's own code and
// message. Nothing here fails: an answer of any shape only makes a test not hold.
//
// The rules below belong to the runtime itself and fill the hook slots of their
// providers; the provider modules fill the slots of the others.

#include <cstdint>
#include <optional>
#include <string>

#include "declaration-model/enums.h"
#include "platform/json/value.h"

namespace korvela::kit {

// The class that an HTTP status alone gives.
model::ErrorClass status_error_class(std::uint16_t status);

// instantly: an answer whose "verification_status" is "pending" (trimmed) comes
// from a provider that is not done yet, with or without a status.
std::optional<model::ErrorClass> instantly_error_class(std::optional<std::uint16_t> status,
                                                       const platform::json::Value* answer);

// apify: 408 means the run outlasted the wait while it goes on at the provider.
std::optional<model::ErrorClass> apify_error_class(std::optional<std::uint16_t> status,
                                                   const platform::json::Value* answer);

// apify: the trimmed "/error/message" of a 400 answer, when not empty.
std::optional<std::string> apify_error_message(std::uint16_t status, const platform::json::Value& answer);

}  // namespace korvela::kit
