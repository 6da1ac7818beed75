/*
 * Reads from JSON where a paged answer holds its items and next cursor.
 */
#include "declaration-model/pages_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// "items" must be an array even for one pointer: ["/data"] is read, while "/data" alone is
// refused. The cursor may be left out.
constexpr Field<PagesFile> kPagesFileFields[] = {
    {"items", required, to<&PagesFile::items, kind::List<kind::Text>>},
    {"cursor", optional, to<&PagesFile::cursor, kind::Text>},
};
constexpr RecordLayout<PagesFile> kPagesFile{"struct PagesFile", kPagesFileFields};

}  // namespace

ReadResult<PagesFile> read_pages_file(platform::json::Value&& value) {
  return read_record(kPagesFile, std::move(value));
}
ReadResult<PagesFile> read_pages_file_from_object(platform::json::Value&& value) {
  return read_object_form(kPagesFile, std::move(value));
}
ReadResult<PagesFile> read_pages_file_from_array(platform::json::Value&& value) {
  return read_array_form(kPagesFile, std::move(value));
}

}  // namespace korvela::model
