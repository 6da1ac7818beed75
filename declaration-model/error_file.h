#pragma once

// One entry of a provider's error table: an answer with this status, and a body
// that matches when one is given, is a failed call of the class.

#include <cstdint>
#include <optional>
#include <string>

#include "declaration-model/enums.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct ErrorFile {
  std::uint16_t status{};
  std::optional<platform::json::Value> body{};  // a Match, read when the entry is checked
  ErrorClass class_{};
  std::optional<std::string> note{};
  friend bool operator==(const ErrorFile&, const ErrorFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<ErrorFile> read_error_file(platform::json::Value&& value);
ReadResult<ErrorFile> read_error_file_from_object(platform::json::Value&& value);
ReadResult<ErrorFile> read_error_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
