/*
 * Reads one entry of a provider's error table from JSON, with a single field table behind the
 * general, object and array readers.
 */
#include "declaration-model/error_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// `body` is kept as raw JSON, so reading an entry does not check it as a Match. The key "class"
// goes to `class_` because the bare word is a C++ keyword.
constexpr Field<ErrorFile> kErrorFileFields[] = {
    {"status", required, to<&ErrorFile::status, kind::U16>},
    {"body", optional, to<&ErrorFile::body, kind::Raw>},
    {"class", required, to<&ErrorFile::class_, kind::Enum<read_error_class>>},
    {"note", optional, to<&ErrorFile::note, kind::Text>},
};
constexpr RecordLayout<ErrorFile> kErrorFile{"struct ErrorFile", kErrorFileFields};

}  // namespace

ReadResult<ErrorFile> read_error_file(platform::json::Value&& value) {
  return read_record(kErrorFile, std::move(value));
}
ReadResult<ErrorFile> read_error_file_from_object(platform::json::Value&& value) {
  return read_object_form(kErrorFile, std::move(value));
}
ReadResult<ErrorFile> read_error_file_from_array(platform::json::Value&& value) {
  return read_array_form(kErrorFile, std::move(value));
}

}  // namespace korvela::model
