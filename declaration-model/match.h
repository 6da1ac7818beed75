#pragma once

// A test on an answer body: the text expected at a JSON pointer.

#include <string>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct Match {
  std::string at{};      // JSON pointer into the answer
  std::string equals{};  // the text expected there
  friend bool operator==(const Match&, const Match&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<Match> read_match(platform::json::Value&& value);
ReadResult<Match> read_match_from_object(platform::json::Value&& value);
ReadResult<Match> read_match_from_array(platform::json::Value&& value);

}  // namespace korvela::model
