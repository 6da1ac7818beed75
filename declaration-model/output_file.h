#pragma once

// One output of a method, or of the whole file, taken from the provider's answer.

#include <optional>
#include <string>
#include <vector>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct OutputFile {
  std::string to{};                 // the output's name
  std::vector<std::string> from{};  // JSON pointers into the answer, tried in order
  platform::json::Value kind{};     // an OutputKindFile, read when the output is checked
  std::optional<std::string> note{};
  friend bool operator==(const OutputFile&, const OutputFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<OutputFile> read_output_file(platform::json::Value&& value);
ReadResult<OutputFile> read_output_file_from_object(platform::json::Value&& value);
ReadResult<OutputFile> read_output_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
