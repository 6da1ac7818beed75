/*
 * Reads a success outcome and its text through the shared record reader, from a table that
 * requires both.
 */
#include "declaration-model/success_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// The key `class` fills `class_`, as the bare word is reserved in C++. An array gives the outcome
// first; a valid outcome alone fails with "invalid length 1".
constexpr Field<SuccessFile> kSuccessFileFields[] = {
    {"class", required, to<&SuccessFile::class_, kind::Enum<read_outcome_class>>},
    {"text", required, to<&SuccessFile::text, kind::Text>},
};
constexpr RecordLayout<SuccessFile> kSuccessFile{"struct SuccessFile", kSuccessFileFields};

}  // namespace

ReadResult<SuccessFile> read_success_file(platform::json::Value&& value) {
  return read_record(kSuccessFile, std::move(value));
}
ReadResult<SuccessFile> read_success_file_from_object(platform::json::Value&& value) {
  return read_object_form(kSuccessFile, std::move(value));
}
ReadResult<SuccessFile> read_success_file_from_array(platform::json::Value&& value) {
  return read_array_form(kSuccessFile, std::move(value));
}

}  // namespace korvela::model
