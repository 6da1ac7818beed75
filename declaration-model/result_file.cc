/*
 * Reads a named result and the rule and settled records inside it. Three field tables drive the
 * shared record reader, and the table of the outer record names the readers for the elements of
 * its lists. Control so passes from `read_result_file` to the record reader and back into
 * `read_rule_file` and `read_settled_file`, which pick the form of each entry by themselves: an
 * outer object may hold rules written as arrays. A fault in a field ends the read, and no partly
 * filled record is returned.
 */
#include "declaration-model/result_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// Absent fields are looked for in this order, so `{"billable":true}` is reported as missing `at`.
constexpr Field<RuleFile> kRuleFileFields[] = {
    {"at", required, to<&RuleFile::at, kind::Text>},
    {"test", required, to<&RuleFile::test, kind::Enum<read_test_file>>},
    {"class", required, to<&RuleFile::class_, kind::Enum<read_outcome_class>>},
    {"billable", required, to<&RuleFile::billable, kind::Bool>},
};
constexpr RecordLayout<RuleFile> kRuleFile{"struct RuleFile", kRuleFileFields};

// `code` stands before a required field, so an array without a code must hold a null in its place,
// between the status and the class.
constexpr Field<SettledFile> kSettledFileFields[] = {
    {"status", required, to<&SettledFile::status, kind::U16>},
    {"code", optional, to<&SettledFile::code, kind::Record<read_match>>},
    {"class", required, to<&SettledFile::class_, kind::Enum<read_outcome_class>>},
};
constexpr RecordLayout<SettledFile> kSettledFile{"struct SettledFile", kSettledFileFields};

// An object may leave out `fields` and `settled`, but `source` is required and comes last, so an
// array needs all five elements.
constexpr Field<ResultFile> kResultFileFields[] = {
    {"capability", required, to<&ResultFile::capability, kind::Enum<read_capability>>},
    {"fields", defaulted, to<&ResultFile::fields, kind::List<kind::Record<read_pair_file>>>},
    {"rules", required, to<&ResultFile::rules, kind::List<kind::Record<read_rule_file>>>},
    {"settled", defaulted, to<&ResultFile::settled, kind::List<kind::Record<read_settled_file>>>},
    {"source", required, to<&ResultFile::source, kind::Text>},
};
constexpr RecordLayout<ResultFile> kResultFile{"struct ResultFile", kResultFileFields};

}  // namespace

ReadResult<RuleFile> read_rule_file(platform::json::Value&& value) {
  return read_record(kRuleFile, std::move(value));
}
ReadResult<RuleFile> read_rule_file_from_object(platform::json::Value&& value) {
  return read_object_form(kRuleFile, std::move(value));
}
ReadResult<RuleFile> read_rule_file_from_array(platform::json::Value&& value) {
  return read_array_form(kRuleFile, std::move(value));
}

ReadResult<SettledFile> read_settled_file(platform::json::Value&& value) {
  return read_record(kSettledFile, std::move(value));
}
ReadResult<SettledFile> read_settled_file_from_object(platform::json::Value&& value) {
  return read_object_form(kSettledFile, std::move(value));
}
ReadResult<SettledFile> read_settled_file_from_array(platform::json::Value&& value) {
  return read_array_form(kSettledFile, std::move(value));
}

ReadResult<ResultFile> read_result_file(platform::json::Value&& value) {
  return read_record(kResultFile, std::move(value));
}
ReadResult<ResultFile> read_result_file_from_object(platform::json::Value&& value) {
  return read_object_form(kResultFile, std::move(value));
}
ReadResult<ResultFile> read_result_file_from_array(platform::json::Value&& value) {
  return read_array_form(kResultFile, std::move(value));
}

}  // namespace korvela::model
