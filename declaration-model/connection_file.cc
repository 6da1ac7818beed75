/*
 * Turns JSON into a ConnectionFile: one constexpr table pairs each key with a member and a field
 * kind, and the three readers pass it to the shared record code, giving up the value they receive.
 */
#include "declaration-model/connection_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// `kind` may be "text", or an object such as {"url": []}; a bare "url" fails because that variant
// needs its list.
constexpr Field<ConnectionFile> kConnectionFileFields[] = {
    {"name", required, to<&ConnectionFile::name, kind::Text>},
    {"label", required, to<&ConnectionFile::label, kind::Text>},
    {"kind", required, to<&ConnectionFile::kind, kind::Enum<read_connection_kind_file>>},
    {"required", defaulted, to<&ConnectionFile::required, kind::Bool>},
    {"help", required, to<&ConnectionFile::help, kind::Text>},
};
constexpr RecordLayout<ConnectionFile> kConnectionFile{"struct ConnectionFile", kConnectionFileFields};

}  // namespace

ReadResult<ConnectionFile> read_connection_file(platform::json::Value&& value) {
  return read_record(kConnectionFile, std::move(value));
}
ReadResult<ConnectionFile> read_connection_file_from_object(platform::json::Value&& value) {
  return read_object_form(kConnectionFile, std::move(value));
}
ReadResult<ConnectionFile> read_connection_file_from_array(platform::json::Value&& value) {
  return read_array_form(kConnectionFile, std::move(value));
}

}  // namespace korvela::model
