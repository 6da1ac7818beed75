#pragma once

// One field of a named result, taken from the answer.

#include <string>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct PairFile {
  std::string to{};    // the result field
  std::string from{};  // JSON pointer into the answer
  friend bool operator==(const PairFile&, const PairFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<PairFile> read_pair_file(platform::json::Value&& value);
ReadResult<PairFile> read_pair_file_from_object(platform::json::Value&& value);
ReadResult<PairFile> read_pair_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
