/*
 * Decides whether a provider entry may carry a connection test and, if so, checks the test against
 * the entry's first method. The test's presence is matched with the credential before its JSON is
 * read; then come the path's shape, its placeholders and the shared rules for signing a request.
 * The first fault ends the check.
 */
#include "declaration-catalog/checks/connection_test.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "declaration-catalog/checks/methods.h"
#include "declaration-catalog/checks/placements.h"
#include "declaration-catalog/checks/reading.h"
#include "declaration-catalog/section_readers.h"

namespace korvela::catalog::checks {
namespace {

constexpr std::string_view kTest = "/test";
constexpr std::string_view kTestPath = "/test/path";

// An empty path fails before front() is called. A path such as "/me?x=1" fails because a query or
// fragment may not be written into it.
bool is_plain_path(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.find_first_of("?#") == std::string_view::npos;
}

// Placements exist only in the Fields form, so under any other form no name is filled.
bool is_path_placement(const ProviderAuth& auth, std::string_view name) {
  const auto* fields = std::get_if<ProviderAuth::Fields>(&auth.form);
  return fields != nullptr &&
         std::any_of(fields->placements.begin(), fields->placements.end(), [name](const AuthPlacement& placement) {
           return placement.kind == AuthPlacement::Kind::path && placement.name == name;
         });
}

}  // namespace

Checked<std::optional<ConnectionTest>> check_connection_test(std::optional<platform::json::Value> test,
                                                             const ProviderCatalogEntry& entry) {
  const bool fields_credential = entry.credential == credential_code::kFields;
  if (!test) {
    if (fields_credential) return fail_at(kTest, message::kTestRequired);
    return std::optional<ConnectionTest>();
  }
  if (!fields_credential) return fail_at(kTest, message::kTestOnlyForFields);
  auto file = read_connection_test_file_at(std::move(*test), kTest);
  if (!file) return platform::fail(std::move(file).error());
  // This must come before methods.front() below, which is undefined on an empty list.
  if (entry.methods.empty()) return fail_at("/methods", message::kTestNeedsMethod);
  if (!is_plain_path(file->path)) return fail_at(kTestPath, file_message::kPathShape);
  const ProviderAuth& auth = entry.methods.front().auth;
  // The names are views into file->path, so the path is moved out only in the final return.
  for (std::string_view name : path_placeholders(file->path)) {
    if (!is_path_placement(auth, name)) return fail_at(kTestPath, "nothing fills {" + std::string(name) + "}");
  }
  // Faults of the test are filed under the test itself, wherever a method's would go.
  if (auto signed_fields = check_request_connection_fields(auth, file->verb, file->path, {}, kTest); !signed_fields) {
    return fail_at(kTest, std::move(signed_fields).error().message);
  }
  return std::optional<ConnectionTest>(ConnectionTest{file->verb, std::move(file->path)});
}

}  // namespace korvela::catalog::checks
