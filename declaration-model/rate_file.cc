/*
 * Reads a rate limit through the shared record reader, driven by a table in which neither field
 * has to be given.
 */
#include "declaration-model/rate_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// An object may leave out both keys, but an array must reach both fields: `[60,null]` reads, while
// `[60]` fails with "invalid length 1".
constexpr Field<RateFile> kRateFileFields[] = {
    {"requests_per_minute", optional, to<&RateFile::requests_per_minute, kind::U32>},
    {"window_ms", optional, to<&RateFile::window_ms, kind::U32>},
};
constexpr RecordLayout<RateFile> kRateFile{"struct RateFile", kRateFileFields};

}  // namespace

ReadResult<RateFile> read_rate_file(platform::json::Value&& value) {
  return read_record(kRateFile, std::move(value));
}
ReadResult<RateFile> read_rate_file_from_object(platform::json::Value&& value) {
  return read_object_form(kRateFile, std::move(value));
}
ReadResult<RateFile> read_rate_file_from_array(platform::json::Value&& value) {
  return read_array_form(kRateFile, std::move(value));
}

}  // namespace korvela::model
