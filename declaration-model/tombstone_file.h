#pragma once

// A method that the provider's declaration has removed.

#include <cstdint>
#include <optional>
#include <string>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct TombstoneFile {
  std::string method{};                      // the removed method's id, or * for every method
  std::uint32_t removed_in{};                // the declaration version that removed it
  std::string reason{};
  std::optional<std::string> replacement{};  // the id of the method to use instead
  friend bool operator==(const TombstoneFile&, const TombstoneFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<TombstoneFile> read_tombstone_file(platform::json::Value&& value);
ReadResult<TombstoneFile> read_tombstone_file_from_object(platform::json::Value&& value);
ReadResult<TombstoneFile> read_tombstone_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
