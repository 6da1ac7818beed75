/*
 * Reads the catalog part of a declaration into a `CatalogFile` by applying one field table through
 * three entry points, which differ only in the JSON form they accept.
 */
#include "declaration-model/catalog_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// Only `name`, `category` and `logo` must be present; a file that leaves out the others still
// reads. Nested rate, credential and connection values go to their own readers.
constexpr Field<CatalogFile> kCatalogFileFields[] = {
    {"name", required, to<&CatalogFile::name, kind::Text>},
    {"category", required, to<&CatalogFile::category, kind::Text>},
    {"logo", required, to<&CatalogFile::logo, kind::Text>},
    {"rate_limit", optional, to<&CatalogFile::rate_limit, kind::Record<read_rate_file>>},
    {"timeout_ms", optional, to<&CatalogFile::timeout_ms, kind::U64>},
    {"long_running", defaulted, to<&CatalogFile::long_running, kind::Bool>},
    {"results", defaulted, to<&CatalogFile::results, kind::Map<kind::Raw>>},
    {"objects", defaulted, to<&CatalogFile::objects, kind::List<kind::Raw>>},
    {"credential", optional, to<&CatalogFile::credential, kind::Enum<read_credential_file>>},
    {"connection", defaulted, to<&CatalogFile::connection, kind::List<kind::Record<read_connection_file>>>},
};
constexpr RecordLayout<CatalogFile> kCatalogFile{"struct CatalogFile", kCatalogFileFields};

}  // namespace

ReadResult<CatalogFile> read_catalog_file(platform::json::Value&& value) {
  return read_record(kCatalogFile, std::move(value));
}
// Goes straight to the object form, so the caller must already know the value's shape; the array
// counterpart below works likewise.
ReadResult<CatalogFile> read_catalog_file_from_object(platform::json::Value&& value) {
  return read_object_form(kCatalogFile, std::move(value));
}
ReadResult<CatalogFile> read_catalog_file_from_array(platform::json::Value&& value) {
  return read_array_form(kCatalogFile, std::move(value));
}

}  // namespace korvela::model
