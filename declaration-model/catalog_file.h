#pragma once

// The catalog part of a connector declaration file's top level.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "declaration-model/connection_file.h"
#include "declaration-model/enums.h"
#include "declaration-model/rate_file.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct CatalogFile {
  std::string name{};
  std::string category{};
  std::string logo{};
  std::optional<RateFile> rate_limit{};
  std::optional<std::uint64_t> timeout_ms{};
  bool long_running{};
  std::map<std::string, platform::json::Value> results{};  // each a ResultFile, in key order
  std::vector<platform::json::Value> objects{};            // each an ObjectFile
  std::optional<CredentialFile> credential{};
  std::vector<ConnectionFile> connection{};
  friend bool operator==(const CatalogFile&, const CatalogFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<CatalogFile> read_catalog_file(platform::json::Value&& value);
ReadResult<CatalogFile> read_catalog_file_from_object(platform::json::Value&& value);
ReadResult<CatalogFile> read_catalog_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
