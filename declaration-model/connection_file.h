#pragma once

// One field of a provider connection, as the user fills it in.

#include <string>

#include "declaration-model/enums.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct ConnectionFile {
  std::string name{};
  std::string label{};
  ConnectionKindFile kind{};
  bool required{};
  std::string help{};
  friend bool operator==(const ConnectionFile&, const ConnectionFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<ConnectionFile> read_connection_file(platform::json::Value&& value);
ReadResult<ConnectionFile> read_connection_file_from_object(platform::json::Value&& value);
ReadResult<ConnectionFile> read_connection_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
