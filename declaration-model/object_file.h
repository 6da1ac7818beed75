#pragma once

// A listable object of a provider (campaigns, senders, tags...): the items that
// one method of the file lists, and how that method is paged and called.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

// The page size sent when the items are read.
struct PageSizeFile {
  std::string input{};  // the input of the `read` method that takes the size
  std::uint64_t size{};
  friend bool operator==(const PageSizeFile&, const PageSizeFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<PageSizeFile> read_page_size_file(platform::json::Value&& value);
ReadResult<PageSizeFile> read_page_size_file_from_object(platform::json::Value&& value);
ReadResult<PageSizeFile> read_page_size_file_from_array(platform::json::Value&& value);

// Cursor paging of the items.
struct CursorFile {
  std::string input{};  // the input of the `read` method that takes the cursor
  std::string next{};   // JSON pointer to the next cursor in the answer
  friend bool operator==(const CursorFile&, const CursorFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<CursorFile> read_cursor_file(platform::json::Value&& value);
ReadResult<CursorFile> read_cursor_file_from_object(platform::json::Value&& value);
ReadResult<CursorFile> read_cursor_file_from_array(platform::json::Value&& value);

// Page-number paging of the items.
struct PageFile {
  std::string input{};    // the input of the `read` method that takes the page number
  std::string current{};  // JSON pointer to the current page number in the answer
  std::uint64_t size{};   // the number of items on a page
  friend bool operator==(const PageFile&, const PageFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<PageFile> read_page_file(platform::json::Value&& value);
ReadResult<PageFile> read_page_file_from_object(platform::json::Value&& value);
ReadResult<PageFile> read_page_file_from_array(platform::json::Value&& value);

// A further input given to the `read` method.
struct ParamFile {
  std::string input{};
  std::string from{};  // where the input's value comes from
  friend bool operator==(const ParamFile&, const ParamFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<ParamFile> read_param_file(platform::json::Value&& value);
ReadResult<ParamFile> read_param_file_from_object(platform::json::Value&& value);
ReadResult<ParamFile> read_param_file_from_array(platform::json::Value&& value);

// A fixed value given to an input of the `read` method.
struct FixedFile {
  std::string input{};
  std::string value{};
  friend bool operator==(const FixedFile&, const FixedFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<FixedFile> read_fixed_file(platform::json::Value&& value);
ReadResult<FixedFile> read_fixed_file_from_object(platform::json::Value&& value);
ReadResult<FixedFile> read_fixed_file_from_array(platform::json::Value&& value);

struct ObjectFile {
  std::string name{};
  std::string read{};               // the id of the method that lists the items
  std::string items{};              // JSON pointer to the list of items in that method's answer
  std::optional<std::string> id{};  // JSON pointer to the id within one item
  std::string label{};              // JSON pointer to the label within one item
  std::optional<PageSizeFile> page_size{};
  std::optional<CursorFile> cursor{};
  std::optional<PageFile> page{};
  std::vector<ParamFile> params{};
  std::vector<FixedFile> fixed{};
  bool property{};
  friend bool operator==(const ObjectFile&, const ObjectFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<ObjectFile> read_object_file(platform::json::Value&& value);
ReadResult<ObjectFile> read_object_file_from_object(platform::json::Value&& value);
ReadResult<ObjectFile> read_object_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
