#pragma once

// One field of a method's request, filled from a method input.

#include <optional>
#include <string>

#include "declaration-model/enums.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct FieldFile {
  std::string input{};                // the key of the input whose value the field carries
  std::optional<std::string> wire{};  // the name in the request, where it differs from the input's
  PlaceFile in{};
  platform::json::Value kind{};       // an InputKindFile, read when the method is checked
  std::optional<std::string> note{};
  friend bool operator==(const FieldFile&, const FieldFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<FieldFile> read_field_file(platform::json::Value&& value);
ReadResult<FieldFile> read_field_file_from_object(platform::json::Value&& value);
ReadResult<FieldFile> read_field_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
