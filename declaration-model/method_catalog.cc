/*
 * Builds the catalog record of a method from JSON, using one table whose entries call the readers
 * of other records for the nested parts. Inputs, rate limit and success test are thus fully read
 * along with the method, and an error in one of them fails the whole record. Rules that span
 * several members, such as whether names in one_of match the inputs, are not checked at this
 * stage.
 */
#include "declaration-model/method_catalog.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// The doubled List in "one_of" reads an array of arrays: [["a","b"],["c"]] gives two groups, of
// two names and one. In [["a",1]] the number fails the inner list, and with it the outer one.
constexpr Field<MethodCatalog> kMethodCatalogFields[] = {
    {"label", required, to<&MethodCatalog::label, kind::Text>},
    {"description", required, to<&MethodCatalog::description, kind::Text>},
    {"kind", required, to<&MethodCatalog::kind, kind::Enum<read_method_kind>>},
    {"verb", required, to<&MethodCatalog::verb, kind::Enum<read_verb>>},
    {"path", required, to<&MethodCatalog::path, kind::Text>},
    {"pagination", optional, to<&MethodCatalog::pagination, kind::Enum<read_pagination_kind>>},
    {"result_path", optional, to<&MethodCatalog::result_path, kind::Text>},
    {"rate_limit", optional, to<&MethodCatalog::rate_limit, kind::Record<read_rate_file>>},
    {"inputs", defaulted, to<&MethodCatalog::inputs, kind::List<kind::Record<read_input_file>>>},
    {"one_of", defaulted, to<&MethodCatalog::one_of, kind::List<kind::List<kind::Text>>>},
    {"output_fields", defaulted, to<&MethodCatalog::output_fields, kind::List<kind::Text>>},
    {"output_paths", defaulted, to<&MethodCatalog::output_paths, kind::List<kind::Text>>},
    {"example", optional, to<&MethodCatalog::example, kind::Raw>},
    {"logo", optional, to<&MethodCatalog::logo, kind::Text>},
    {"result", optional, to<&MethodCatalog::result, kind::Text>},
    {"success", optional, to<&MethodCatalog::success, kind::Record<read_success_file>>},
};
constexpr RecordLayout<MethodCatalog> kMethodCatalog{"struct MethodCatalog", kMethodCatalogFields};

}  // namespace

ReadResult<MethodCatalog> read_method_catalog(platform::json::Value&& value) {
  return read_record(kMethodCatalog, std::move(value));
}
ReadResult<MethodCatalog> read_method_catalog_from_object(platform::json::Value&& value) {
  return read_object_form(kMethodCatalog, std::move(value));
}
ReadResult<MethodCatalog> read_method_catalog_from_array(platform::json::Value&& value) {
  return read_array_form(kMethodCatalog, std::move(value));
}

}  // namespace korvela::model
