/*
 * Forwards the checks declared in declaration_checks.h to the functions of the same names in the
 * nested checks namespace, so a caller needs one header and none of the section headers. Owned
 * arguments are moved through, views and references are passed on as they came, and the result
 * goes back untouched. No state is kept between calls and no rule is decided at this level.
 */
#include "declaration-catalog/declaration_checks.h"

#include <utility>

#include "declaration-catalog/checks/errors.h"
#include "declaration-catalog/checks/inputs.h"
#include "declaration-catalog/checks/methods.h"
#include "declaration-catalog/checks/objects.h"
#include "declaration-catalog/checks/outputs.h"
#include "declaration-catalog/checks/pages.h"
#include "declaration-catalog/checks/pointers.h"
#include "declaration-catalog/checks/tombstones.h"

namespace korvela::catalog {

namespace json = platform::json;

// The rules of each section live in checks/, one file a section.

Checked<std::string> check_json_pointer(std::string text, std::string_view at) {
  // The checks:: qualifier is needed: without it the name finds this very function, which would
  // call itself without end.
  return checks::check_json_pointer(std::move(text), at);
}

Checked<std::vector<std::string>> check_pointer_list(std::vector<std::string> texts, std::string_view at) {
  return checks::check_pointer_list(std::move(texts), at);
}

Checked<model::RateFile> check_rate(model::RateFile rate, std::string_view at) {
  return checks::check_rate(std::move(rate), at);
}

Checked<Match> check_match(json::Value value, std::string_view at) {
  return checks::check_match(std::move(value), at);
}

Checked<DeclaredError> check_error_entry(json::Value value, std::string_view at) {
  return checks::check_error_entry(std::move(value), at);
}

Checked<std::optional<DeclaredPages>> check_pages(std::optional<json::Value> pages,
                                                  const std::vector<IntegrationMethod>& methods) {
  // No position is passed here, unlike in the other checks, and an absent section goes through as
  // an empty optional rather than being answered at this level.
  return checks::check_pages(std::move(pages), methods);
}

Checked<std::vector<IntegrationInput>> check_declared_inputs(std::vector<model::InputFile> inputs,
                                                             std::string_view at,
                                                             const std::vector<std::string>& object_names) {
  return checks::check_declared_inputs(std::move(inputs), at, object_names);
}

Checked<MethodDeclaration> check_method_declaration(json::Value method, std::string_view at,
                                                    const std::vector<IntegrationMethod>& methods) {
  return checks::check_method_declaration(std::move(method), at, methods);
}

Checked<std::vector<DeclaredOutput>> check_outputs(std::vector<json::Value> outputs, std::string_view at) {
  return checks::check_outputs(std::move(outputs), at);
}

// query_inputs and numeric_query_inputs have the same type, so swapping them would still compile;
// keep the order of the declaration at both ends.
Checked<IntegrationObject> check_object(model::ObjectFile object, std::string_view at, const SharedText& provider,
                                        const std::vector<IntegrationMethod>& methods, const QueryInputs& query_inputs,
                                        const QueryInputs& numeric_query_inputs) {
  return checks::check_object(std::move(object), at, provider, methods, query_inputs, numeric_query_inputs);
}

// The entry is passed by reference and not copied, so it must stay alive and unchanged for the
// whole call.
Checked<Tombstone> check_tombstone(json::Value value, std::string_view at, const ProviderCatalogEntry& entry,
                                   std::uint32_t version) {
  return checks::check_tombstone(std::move(value), at, entry, version);
}

}  // namespace korvela::catalog
