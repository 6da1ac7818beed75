/*
 * Turns a parsed JSON value into a Top by way of one table that ties each key to a member, a kind
 * and a rule for its absence. The three entry points pass that table to the shared record reader
 * and differ only in the form they ask for.
 */
#include "declaration-model/top.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// The `optional` keys fill std::optional members, so absence stays visible. The `defaulted` ones
// fill plain containers, where a missing key cannot be told from an empty list or map.
constexpr Field<Top> kTopFields[] = {
    {"$schema", optional, to<&Top::schema, kind::Text>},
    {"format", required, to<&Top::format, kind::U32>},
    {"provider", required, to<&Top::provider, kind::Text>},
    {"version", required, to<&Top::version, kind::U32>},
    {"tier", required, to<&Top::tier, kind::Enum<read_tier>>},
    {"base_url", optional, to<&Top::base_url, kind::Text>},
    {"auth", required, to<&Top::auth, kind::Raw>},
    {"resend", required, to<&Top::resend, kind::Enum<read_resend>>},
    {"note", optional, to<&Top::note, kind::Text>},
    {"draft", defaulted, to<&Top::draft, kind::List<kind::Text>>},
    {"outputs", defaulted, to<&Top::outputs, kind::List<kind::Raw>>},
    {"miss", optional, to<&Top::miss, kind::Raw>},
    {"errors", defaulted, to<&Top::errors, kind::List<kind::Raw>>},
    {"pages", optional, to<&Top::pages, kind::Raw>},
    {"methods", required, to<&Top::methods, kind::List<kind::Raw>>},
    {"tombstones", defaulted, to<&Top::tombstones, kind::List<kind::Raw>>},
    {"headers", defaulted, to<&Top::headers, kind::Map<kind::Text>>},
    {"test", optional, to<&Top::test, kind::Raw>},
};
constexpr RecordLayout<Top> kTop{"struct Top", kTopFields};

}  // namespace

ReadResult<Top> read_top(platform::json::Value&& value) {
  return read_record(kTop, std::move(value));
}
ReadResult<Top> read_top_from_object(platform::json::Value&& value) {
  return read_object_form(kTop, std::move(value));
}
ReadResult<Top> read_top_from_array(platform::json::Value&& value) {
  return read_array_form(kTop, std::move(value));
}

}  // namespace korvela::model
