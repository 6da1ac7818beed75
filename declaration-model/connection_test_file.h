#pragma once

// The request by which a connection to the provider is tested.

#include <string>

#include "declaration-model/enums.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct ConnectionTestFile {
  Verb verb{};
  std::string path{};
  friend bool operator==(const ConnectionTestFile&, const ConnectionTestFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<ConnectionTestFile> read_connection_test_file(platform::json::Value&& value);
ReadResult<ConnectionTestFile> read_connection_test_file_from_object(platform::json::Value&& value);
ReadResult<ConnectionTestFile> read_connection_test_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
