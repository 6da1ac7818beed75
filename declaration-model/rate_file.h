#pragma once

// A rate limit, of a provider or of one of its methods.

#include <cstdint>
#include <optional>
#include <string>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct RateFile {
  std::optional<std::uint32_t> requests_per_minute{};
  std::optional<std::uint32_t> window_ms{};
  friend bool operator==(const RateFile&, const RateFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<RateFile> read_rate_file(platform::json::Value&& value);
ReadResult<RateFile> read_rate_file_from_object(platform::json::Value&& value);
ReadResult<RateFile> read_rate_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
