#pragma once

// Where the answer of a paged list import holds its items and its next cursor.

#include <optional>
#include <string>
#include <vector>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct PagesFile {
  std::vector<std::string> items{};     // JSON pointers, in the order they are tried
  std::optional<std::string> cursor{};  // JSON pointer of the next page's cursor
  friend bool operator==(const PagesFile&, const PagesFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<PagesFile> read_pages_file(platform::json::Value&& value);
ReadResult<PagesFile> read_pages_file_from_object(platform::json::Value&& value);
ReadResult<PagesFile> read_pages_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
