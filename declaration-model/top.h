#pragma once

// The declaration part of a connector declaration file's top level. The parts
// that later readings check are held as raw values, read at their own pointers.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "declaration-model/enums.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

struct Top {
  std::optional<std::string> schema{};
  std::uint32_t format{};
  std::string provider{};                           // the provider id
  std::uint32_t version{};
  Tier tier{};
  std::optional<std::string> base_url{};
  platform::json::Value auth{};                     // an Auth; a null is held as null
  Resend resend{};
  std::optional<std::string> note{};
  std::vector<std::string> draft{};
  std::vector<platform::json::Value> outputs{};     // each an OutputFile
  std::optional<platform::json::Value> miss{};      // a Match
  std::vector<platform::json::Value> errors{};      // each an ErrorFile
  std::optional<platform::json::Value> pages{};     // a PagesFile
  std::vector<platform::json::Value> methods{};     // each a method object, split into its catalog and declaration parts
  std::vector<platform::json::Value> tombstones{};  // each a TombstoneFile
  std::map<std::string, std::string> headers{};
  std::optional<platform::json::Value> test{};      // a ConnectionTestFile
  friend bool operator==(const Top&, const Top&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<Top> read_top(platform::json::Value&& value);
ReadResult<Top> read_top_from_object(platform::json::Value&& value);
ReadResult<Top> read_top_from_array(platform::json::Value&& value);

}  // namespace korvela::model
