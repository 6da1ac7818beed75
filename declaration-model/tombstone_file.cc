/*
 * Turns a parsed JSON value into a TombstoneFile by way of one table of fields, which the three
 * entry points hand to the shared record reader. They differ only in the form they ask for: either
 * one, the object form or the array form.
 */
#include "declaration-model/tombstone_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// `replacement` alone may be missing, which its std::optional member can express; the other three
// members have no absent state.
constexpr Field<TombstoneFile> kTombstoneFileFields[] = {
    {"method", required, to<&TombstoneFile::method, kind::Text>},
    {"removed_in", required, to<&TombstoneFile::removed_in, kind::U32>},
    {"reason", required, to<&TombstoneFile::reason, kind::Text>},
    {"replacement", optional, to<&TombstoneFile::replacement, kind::Text>},
};
constexpr RecordLayout<TombstoneFile> kTombstoneFile{"struct TombstoneFile", kTombstoneFileFields};

}  // namespace

ReadResult<TombstoneFile> read_tombstone_file(platform::json::Value&& value) {
  return read_record(kTombstoneFile, std::move(value));
}
ReadResult<TombstoneFile> read_tombstone_file_from_object(platform::json::Value&& value) {
  return read_object_form(kTombstoneFile, std::move(value));
}
ReadResult<TombstoneFile> read_tombstone_file_from_array(platform::json::Value&& value) {
  return read_array_form(kTombstoneFile, std::move(value));
}

}  // namespace korvela::model
