/*
 * Reads a Match from JSON through a two-entry table shared by its three readers.
 */
#include "declaration-model/match.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// Text takes JSON strings only: "equals" given as "5" is kept as text, while the number 5 is
// refused.
constexpr Field<Match> kMatchFields[] = {
    {"at", required, to<&Match::at, kind::Text>},
    {"equals", required, to<&Match::equals, kind::Text>},
};
constexpr RecordLayout<Match> kMatch{"struct Match", kMatchFields};

}  // namespace

ReadResult<Match> read_match(platform::json::Value&& value) {
  return read_record(kMatch, std::move(value));
}
ReadResult<Match> read_match_from_object(platform::json::Value&& value) {
  return read_object_form(kMatch, std::move(value));
}
ReadResult<Match> read_match_from_array(platform::json::Value&& value) {
  return read_array_form(kMatch, std::move(value));
}

}  // namespace korvela::model
