#pragma once

// The declaration part of one method: its id and its request and answer mapping.

#include <optional>
#include <string>
#include <vector>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct MethodFile {
  std::string id{};                              // the method id
  std::optional<std::string> unmet{};
  std::optional<std::string> within{};           // JSON pointer to the part of the answer the outputs are read from
  std::optional<std::string> note{};
  std::vector<platform::json::Value> fields{};   // each a FieldFile
  std::vector<platform::json::Value> outputs{};  // each an OutputFile
  friend bool operator==(const MethodFile&, const MethodFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<MethodFile> read_method_file(platform::json::Value&& value);
ReadResult<MethodFile> read_method_file_from_object(platform::json::Value&& value);
ReadResult<MethodFile> read_method_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
