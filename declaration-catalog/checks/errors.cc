/*
 * Turns one JSON entry of the error table into a DeclaredError. The entry is read first, then its
 * status, class and optional body match are checked in that order, and the first fault is returned
 * with a pointer to where it lies.
 */
#include "declaration-catalog/checks/errors.h"

#include <string>
#include <utility>

#include "declaration-catalog/checks/pointers.h"
#include "declaration-catalog/checks/reading.h"
#include "declaration-model/error_file.h"

namespace korvela::catalog::checks {
namespace {

// The classes that a provider's answer can show; the later ones arise in the
// runtime itself.
bool is_vendor_answer(model::ErrorClass error_class) {
  // This relies on the order of positions: a class at or before provider_error can be declared and
  // one after it cannot, so changing a position changes which entries are accepted.
  return model::position(error_class) <= model::position(model::ErrorClass::provider_error);
}

std::string not_a_vendor_answer(model::ErrorClass error_class) {
  const platform::json::Value name = model::error_class_to_json(error_class);
  return quoted(*name.if_string(), " is not a vendor answer");
}

}  // namespace

Checked<DeclaredError> check_error_entry(platform::json::Value value, std::string_view at) {
  auto entry = read_at(model::read_error_file(std::move(value)), at);
  if (!entry) return platform::fail(std::move(entry).error());
  // Both ends are inclusive: 400 and 599 pass, 399 and 600 fail.
  if (entry->status < 400 || entry->status > 599) return fail_at(child_pointer(at, "status"), message::kErrorStatus);
  if (!is_vendor_answer(entry->class_)) return fail_at(child_pointer(at, "class"), not_a_vendor_answer(entry->class_));
  DeclaredError declared;
  declared.status = entry->status;
  declared.error_class = entry->class_;
  if (entry->body) {
    auto body = check_match(std::move(*entry->body), child_pointer(at, "body"));
    if (!body) return platform::fail(std::move(body).error());
    declared.body = std::move(body).value();
  }
  return declared;
}

}  // namespace korvela::catalog::checks
