#pragma once

// The connection fields that an instance URL credential needs, in the order they
// are checked.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "declaration-catalog/catalog_records.h"

namespace korvela::catalog {

struct ConnectionRequirement {
  std::uint8_t credential;             // a credential_code
  std::string_view credential_name;    // as the file writes it
  std::string_view field;              // the field's name
  std::string_view kind;               // its kind as the file writes it; empty for any kind
};

inline constexpr std::array<ConnectionRequirement, 5> kConnectionRequirements{{
    {credential_code::kInstanceUrlToken, "instance_url_token", "instance_url", "url"},
    {credential_code::kInstanceUrlToken, "instance_url_token", "api_token", "secret"},
    {credential_code::kInstanceUrlKeySecret, "instance_url_key_secret", "instance_url", "url"},
    {credential_code::kInstanceUrlKeySecret, "instance_url_key_secret", "client_id", ""},
    {credential_code::kInstanceUrlKeySecret, "instance_url_key_secret", "client_secret", "secret"},
}};

}  // namespace korvela::catalog
