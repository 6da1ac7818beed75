#pragma once

// The catalog part of one method: what the catalog shows and checks of it.

#include <optional>
#include <string>
#include <vector>

#include "declaration-model/enums.h"
#include "declaration-model/input_file.h"
#include "declaration-model/rate_file.h"
#include "declaration-model/read_error.h"
#include "declaration-model/success_file.h"
#include "platform/json/value.h"

namespace korvela::model {

struct MethodCatalog {
  std::string label{};
  std::string description{};
  MethodKind kind{};
  Verb verb{};
  std::string path{};
  std::optional<PaginationKind> pagination{};
  std::optional<std::string> result_path{};
  std::optional<RateFile> rate_limit{};
  std::vector<InputFile> inputs{};
  std::vector<std::vector<std::string>> one_of{};
  std::vector<std::string> output_fields{};
  std::vector<std::string> output_paths{};
  std::optional<platform::json::Value> example{};  // as parsed; the written text comes from the second reading
  std::optional<std::string> logo{};
  std::optional<std::string> result{};             // the key of the catalog result the method produces
  std::optional<SuccessFile> success{};
  friend bool operator==(const MethodCatalog&, const MethodCatalog&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<MethodCatalog> read_method_catalog(platform::json::Value&& value);
ReadResult<MethodCatalog> read_method_catalog_from_object(platform::json::Value&& value);
ReadResult<MethodCatalog> read_method_catalog_from_array(platform::json::Value&& value);

}  // namespace korvela::model
