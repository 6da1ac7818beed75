#pragma once

// How a provider's secret reaches the provider: a declaration's "auth" value, and
// the placements of its `fields` form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

// Where a `fields` authentication puts connection fields. Its variant is named by
// the member "in" of the placement's object (or by the first element of its
// array form).
struct PlacementFile {
  enum class Variant : std::uint8_t { header, query, body, path, basic };
  Variant variant = Variant::header;
  std::string field{};                  // header, query, body, path: the connection field placed
  std::string name{};                   // the header, query parameter, body member or path placeholder
  std::optional<std::string> prefix{};  // header: put before the field's value
  std::string username{};               // basic: the connection fields of the user name
  std::string password{};               // and of the password
  friend bool operator==(const PlacementFile&, const PlacementFile&) = default;
};

struct Auth {
  enum class Variant : std::uint8_t { header, query, fields };
  Variant variant = Variant::header;
  std::string name{};    // header: the header; query: the query parameter
  std::string prefix{};  // header: put before the secret, possibly empty
  std::vector<PlacementFile> placements{};  // fields
  friend bool operator==(const Auth&, const Auth&) = default;
};

ReadResult<Auth> read_auth(platform::json::Value&& value);
// The second half of `read_auth`: the value already split into a variant name and
// its payload (none for a bare name).
ReadResult<Auth> read_auth_variant(std::string_view name, std::optional<platform::json::Value>&& payload);

ReadResult<PlacementFile> read_placement_file(platform::json::Value&& value);

}  // namespace korvela::model
