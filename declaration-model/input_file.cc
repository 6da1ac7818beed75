/*
 * Reads one method input, and the inputs nested in it, through one constant table that maps JSON
 * keys to members.
 */
#include "declaration-model/input_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// The "children" entry names read_input_file, which uses this same table, so nesting is followed
// by recursion; the declaration in the header makes the name usable here. An error in a grandchild
// fails its list, then the child, then the outermost input. The "default" key fills default_,
// since default is a C++ keyword. Defaulted members are plain bools and vectors, so the record
// itself can't tell an omitted list from an empty one.
constexpr Field<InputFile> kInputFileFields[] = {
    {"key", required, to<&InputFile::key, kind::Text>},
    {"type", required, to<&InputFile::type, kind::Enum<read_input_type>>},
    {"description", required, to<&InputFile::description, kind::Text>},
    {"example", optional, to<&InputFile::example, kind::Raw>},
    {"required", defaulted, to<&InputFile::required, kind::Bool>},
    {"label", optional, to<&InputFile::label, kind::Text>},
    {"format", optional, to<&InputFile::format, kind::Text>},
    {"choices", defaulted, to<&InputFile::choices, kind::List<kind::Text>>},
    {"default", optional, to<&InputFile::default_, kind::Raw>},
    {"accepts", optional, to<&InputFile::accepts, kind::Enum<read_accepts_file>>},
    {"row_value", defaulted, to<&InputFile::row_value, kind::Bool>},
    {"object", optional, to<&InputFile::object, kind::Text>},
    {"depends_on", defaulted, to<&InputFile::depends_on, kind::List<kind::Text>>},
    {"properties_from", optional, to<&InputFile::properties_from, kind::Text>},
    {"children", defaulted, to<&InputFile::children, kind::List<kind::Record<read_input_file>>>},
};
constexpr RecordLayout<InputFile> kInputFile{"struct InputFile", kInputFileFields};

}  // namespace

ReadResult<InputFile> read_input_file(platform::json::Value&& value) {
  return read_record(kInputFile, std::move(value));
}
ReadResult<InputFile> read_input_file_from_object(platform::json::Value&& value) {
  return read_object_form(kInputFile, std::move(value));
}
ReadResult<InputFile> read_input_file_from_array(platform::json::Value&& value) {
  return read_array_form(kInputFile, std::move(value));
}

}  // namespace korvela::model
