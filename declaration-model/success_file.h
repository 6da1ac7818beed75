#pragma once

// A method's success outcome and the short text that reports it.

#include <string>

#include "declaration-model/enums.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct SuccessFile {
  OutcomeClass class_{};
  std::string text{};
  friend bool operator==(const SuccessFile&, const SuccessFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<SuccessFile> read_success_file(platform::json::Value&& value);
ReadResult<SuccessFile> read_success_file_from_object(platform::json::Value&& value);
ReadResult<SuccessFile> read_success_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
