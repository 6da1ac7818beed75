/*
 * Binds the `PairFile` fields to their keys in one constant table and hands that table to the
 * shared record reader, which does all the checking.
 */
#include "declaration-model/pair_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// The order is also that of the array form: `["a","/b"]` gives `to` = "a" and `from` = "/b".
constexpr Field<PairFile> kPairFileFields[] = {
    {"to", required, to<&PairFile::to, kind::Text>},
    {"from", required, to<&PairFile::from, kind::Text>},
};
constexpr RecordLayout<PairFile> kPairFile{"struct PairFile", kPairFileFields};

}  // namespace

ReadResult<PairFile> read_pair_file(platform::json::Value&& value) {
  return read_record(kPairFile, std::move(value));
}
ReadResult<PairFile> read_pair_file_from_object(platform::json::Value&& value) {
  return read_object_form(kPairFile, std::move(value));
}
ReadResult<PairFile> read_pair_file_from_array(platform::json::Value&& value) {
  return read_array_form(kPairFile, std::move(value));
}

}  // namespace korvela::model
