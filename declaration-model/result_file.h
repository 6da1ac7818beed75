#pragma once

// A named result shape of the catalog: what it provides, which fields come from
// which pointers of the answer, and how an answer is classified into an outcome.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "declaration-model/enums.h"
#include "declaration-model/match.h"
#include "declaration-model/pair_file.h"
#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

// One rule classifying an answer; the first rule whose test holds gives the outcome.
struct RuleFile {
  std::string at{};  // JSON pointer into the answer
  TestFile test{};
  OutcomeClass class_{};
  bool billable{};   // whether the provider charges such a call
  friend bool operator==(const RuleFile&, const RuleFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<RuleFile> read_rule_file(platform::json::Value&& value);
ReadResult<RuleFile> read_rule_file_from_object(platform::json::Value&& value);
ReadResult<RuleFile> read_rule_file_from_array(platform::json::Value&& value);

// An answer status other than success that still settles the row.
struct SettledFile {
  std::uint16_t status{};
  std::optional<Match> code{};  // when given, only an answer whose body matches
  OutcomeClass class_{};
  friend bool operator==(const SettledFile&, const SettledFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<SettledFile> read_settled_file(platform::json::Value&& value);
ReadResult<SettledFile> read_settled_file_from_object(platform::json::Value&& value);
ReadResult<SettledFile> read_settled_file_from_array(platform::json::Value&& value);

struct ResultFile {
  Capability capability{};
  std::vector<PairFile> fields{};
  std::vector<RuleFile> rules{};
  std::vector<SettledFile> settled{};
  std::string source{};  // where the shape and its billing were learned
  friend bool operator==(const ResultFile&, const ResultFile&) = default;
};

// Any value: an object by the object form, an array by the array form.
ReadResult<ResultFile> read_result_file(platform::json::Value&& value);
ReadResult<ResultFile> read_result_file_from_object(platform::json::Value&& value);
ReadResult<ResultFile> read_result_file_from_array(platform::json::Value&& value);

}  // namespace korvela::model
