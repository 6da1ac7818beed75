#pragma once

// One input of a method, as the caller of the method gives it, with the inputs
// nested in it.

#include <optional>
#include <string>
#include <vector>

#include "declaration-model/enums.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct InputFile {
  std::string key{};                                // under which the value is passed
  InputType type{};
  std::string description{};
  std::optional<platform::json::Value> example{};   // as parsed; the written text comes from the second reading
  bool required{};
  std::optional<std::string> label{};
  std::optional<std::string> format{};              // a format hint for a text input
  std::vector<std::string> choices{};               // the values the input allows
  std::optional<platform::json::Value> default_{};  // as parsed, like `example`
  std::optional<AcceptsFile> accepts{};
  bool row_value{};
  std::optional<std::string> object{};              // the name of an object whose items the input takes
  std::vector<std::string> depends_on{};            // keys of the inputs an `object` input depends on
  std::optional<std::string> properties_from{};     // the name of an object
  std::vector<InputFile> children{};                // read by this same record, to any depth
  friend bool operator==(const InputFile&, const InputFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<InputFile> read_input_file(platform::json::Value&& value);
ReadResult<InputFile> read_input_file_from_object(platform::json::Value&& value);
ReadResult<InputFile> read_input_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
