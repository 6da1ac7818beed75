/*
 * Reads the verb and path of a connection test through one constexpr field table, which all three
 * entry points share, so a change to the table reaches each of them.
 */
#include "declaration-model/connection_test_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

constexpr Field<ConnectionTestFile> kConnectionTestFileFields[] = {
    {"verb", required, to<&ConnectionTestFile::verb, kind::Enum<read_verb>>},
    {"path", required, to<&ConnectionTestFile::path, kind::Text>},
};
// The quoted name is separate from the C++ type's name, and does not refer to the TestFile of
// enums.h.
constexpr RecordLayout<ConnectionTestFile> kConnectionTestFile{"struct TestFile", kConnectionTestFileFields};

}  // namespace

ReadResult<ConnectionTestFile> read_connection_test_file(platform::json::Value&& value) {
  return read_record(kConnectionTestFile, std::move(value));
}
ReadResult<ConnectionTestFile> read_connection_test_file_from_object(platform::json::Value&& value) {
  return read_object_form(kConnectionTestFile, std::move(value));
}
ReadResult<ConnectionTestFile> read_connection_test_file_from_array(platform::json::Value&& value) {
  return read_array_form(kConnectionTestFile, std::move(value));
}

}  // namespace korvela::model
