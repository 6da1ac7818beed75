/*
 * Turns one parsed JSON value into a FieldFile by handing it, with a single constant field table,
 * to the shared record readers.
 */
#include "declaration-model/field_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// Raw takes a value of any type, so a malformed "kind" passes here and can only fail when it is
// read later.
constexpr Field<FieldFile> kFieldFileFields[] = {
    {"input", required, to<&FieldFile::input, kind::Text>},
    {"wire", optional, to<&FieldFile::wire, kind::Text>},
    {"in", required, to<&FieldFile::in, kind::Enum<read_place_file>>},
    {"kind", required, to<&FieldFile::kind, kind::Raw>},
    {"note", optional, to<&FieldFile::note, kind::Text>},
};
constexpr RecordLayout<FieldFile> kFieldFile{"struct FieldFile", kFieldFileFields};

}  // namespace

ReadResult<FieldFile> read_field_file(platform::json::Value&& value) {
  return read_record(kFieldFile, std::move(value));
}
ReadResult<FieldFile> read_field_file_from_object(platform::json::Value&& value) {
  return read_object_form(kFieldFile, std::move(value));
}
ReadResult<FieldFile> read_field_file_from_array(platform::json::Value&& value) {
  return read_array_form(kFieldFile, std::move(value));
}

}  // namespace korvela::model
