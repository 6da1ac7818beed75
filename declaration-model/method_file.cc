/*
 * Reads the declaration part of a method in a first, shallow pass that leaves its fields and
 * outputs as raw JSON for a later reading.
 */
#include "declaration-model/method_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// For "fields" and "outputs" only the array itself is checked: [1,null] is kept as two elements,
// in order. A successful read therefore doesn't mean that each element is a valid FieldFile or
// OutputFile.
constexpr Field<MethodFile> kMethodFileFields[] = {
    {"id", required, to<&MethodFile::id, kind::Text>},
    {"unmet", optional, to<&MethodFile::unmet, kind::Text>},
    {"within", optional, to<&MethodFile::within, kind::Text>},
    {"note", optional, to<&MethodFile::note, kind::Text>},
    {"fields", defaulted, to<&MethodFile::fields, kind::List<kind::Raw>>},
    {"outputs", defaulted, to<&MethodFile::outputs, kind::List<kind::Raw>>},
};
constexpr RecordLayout<MethodFile> kMethodFile{"struct MethodFile", kMethodFileFields};

}  // namespace

ReadResult<MethodFile> read_method_file(platform::json::Value&& value) {
  return read_record(kMethodFile, std::move(value));
}
ReadResult<MethodFile> read_method_file_from_object(platform::json::Value&& value) {
  return read_object_form(kMethodFile, std::move(value));
}
ReadResult<MethodFile> read_method_file_from_array(platform::json::Value&& value) {
  return read_array_form(kMethodFile, std::move(value));
}

}  // namespace korvela::model
