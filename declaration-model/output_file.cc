/*
 * Reads one output declaration from JSON, checking its name and pointers at once and leaving its
 * kind unread.
 */
#include "declaration-model/output_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// An empty "from" array passes, since List sets no minimum length. Order is kept because the
// pointers are tried in that order.
constexpr Field<OutputFile> kOutputFileFields[] = {
    {"to", required, to<&OutputFile::to, kind::Text>},
    {"from", required, to<&OutputFile::from, kind::List<kind::Text>>},
    {"kind", required, to<&OutputFile::kind, kind::Raw>},
    {"note", optional, to<&OutputFile::note, kind::Text>},
};
constexpr RecordLayout<OutputFile> kOutputFile{"struct OutputFile", kOutputFileFields};

}  // namespace

ReadResult<OutputFile> read_output_file(platform::json::Value&& value) {
  return read_record(kOutputFile, std::move(value));
}
ReadResult<OutputFile> read_output_file_from_object(platform::json::Value&& value) {
  return read_object_form(kOutputFile, std::move(value));
}
ReadResult<OutputFile> read_output_file_from_array(platform::json::Value&& value) {
  return read_array_form(kOutputFile, std::move(value));
}

}  // namespace korvela::model
