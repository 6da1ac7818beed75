/*
 * Builds the email finder's body, decides whether an answer can be read for outputs, and turns a
 * failed call's answer into an error class. Two separate status tables drive the last two: one
 * says which searches are finished, the other what a failure means. A status may stand in both, as
 * "NOT_FOUND" does: it passes the answer check, and it counts as invalid input when a call is
 * being classified. No state is kept between the hooks.
 */
#include "korvela-connectors/src/icypeas/mod.h"

#include <array>
#include <string>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "platform/json/pointer.h"

namespace korvela::connectors::icypeas {

namespace {

using catalog::IntegrationError;
using model::ErrorClass;
using platform::Done;
using platform::fail;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kEmailFinder = "email_finder";
constexpr std::string_view kReverseEmailLookup = "reverse_email_lookup";
constexpr std::string_view kResponse = "icypeas response";

constexpr std::string_view kFirstname = "firstname";
constexpr std::string_view kLastname = "lastname";
constexpr std::string_view kDomainOrCompany = "domain_or_company";
constexpr std::string_view kDomainOrCompanyWire = "domainOrCompany";

constexpr std::string_view kStatus = "status";
constexpr std::string_view kSuccess = "success";
constexpr std::string_view kValidationErrors = "validationErrors";
constexpr std::string_view kResults = "results";
constexpr std::string_view kResult = "result";
constexpr std::string_view kFirstEmail = "/emails/0/email";

// The statuses of a finished search, and whether they need a found value.
struct FinishedStatus {
  std::string_view status;
  bool needs_value;
};
// A status missing here is not finished, so "IN_PROGRESS" fails the answer check even with a 200.
constexpr std::array<FinishedStatus, 4> kFinishedStatuses = {{
    {"NOT_FOUND", false},
    {"DEBITED_NOT_FOUND", false},
    {"FOUND", true},
    {"DEBITED", true},
}};

struct StatusClass {
  std::string_view status;
  ErrorClass error_class;
};
// "FOUND" and "DEBITED" have no row: such an answer without its value fails the check, and its
// status then gives no class.
constexpr std::array<StatusClass, 7> kStatusClasses = {{
    {"NONE", ErrorClass::provider_unavailable},
    {"BAD_INPUT", ErrorClass::invalid_input},
    {"NOT_FOUND", ErrorClass::invalid_input},
    {"SCHEDULED", ErrorClass::provider_unavailable},
    {"IN_PROGRESS", ErrorClass::provider_unavailable},
    {"DEBITED_NOT_FOUND", ErrorClass::invalid_input},
    {"INSUFFICIENT_FUNDS", ErrorClass::payment_required},
}};

// Whether the answer holds what the search found: the profile of a reverse lookup,
// the first address otherwise.
bool has_found_value(std::string_view method, const Value& answer) {
  // A profile under either key is enough.
  if (method == kReverseEmailLookup) {
    return kit::trimmed_text(answer.get(kResults)) || kit::trimmed_text(answer.get(kResult));
  }
  return kit::trimmed_text(platform::json::resolve_pointer(answer, kFirstEmail)).has_value();
}

bool is_finished_search(std::string_view method, const Value& answer) {
  const std::string* status = text_member(answer, kStatus);
  if (status == nullptr) return false;
  for (const FinishedStatus& row : kFinishedStatuses) {
    // The first matching row decides. "NOT_FOUND" passes without looking further, while "FOUND"
    // passes only with a value for this method.
    if (row.status == *status) return !row.needs_value || has_found_value(method, answer);
  }
  return false;
}

platform::Result<Value, IntegrationError> email_finder_body(const Value& input) {
  // The company is checked before the names, so an input lacking all three is reported under
  // "domain_or_company".
  auto company = kit::required_text_input(input, kDomainOrCompany);
  if (!company) return fail(std::move(company).error());
  const std::optional<std::string_view> first = kit::trimmed_text(input.get(kFirstname));
  const std::optional<std::string_view> last = kit::trimmed_text(input.get(kLastname));
  // One name is enough; the error names "firstname" even though "lastname" alone would also do.
  if (!first && !last) return fail(IntegrationError::bad_value(kFirstname));
  Object body;
  // Both name keys are set in every body, so a last name alone is sent with "firstname" as "".
  body.set(std::string(kFirstname), make_json_string(first.value_or("")));
  body.set(std::string(kLastname), make_json_string(last.value_or("")));
  body.set(std::string(kDomainOrCompanyWire), make_json_string(*company));
  return Value(std::move(body));
}

}  // namespace

kit::HookOutcome<Value> request_body(std::string_view method, const Value& input) {
  if (method != kEmailFinder) return kit::kNotHandled;
  return hook_outcome_of(email_finder_body(input));
}

platform::Status<IntegrationError> answer_check(std::string_view method, std::uint16_t status, const Value& answer) {
  const Object* object = answer.if_object();
  // The null test must come before the empty test, which reads through the pointer. An absent
  // "success" passes, but one that is present has to be true.
  const bool usable = status >= 200 && status <= 299 && object != nullptr && !object->empty() &&
                      (answer.get(kSuccess) == nullptr || bool_member_is(answer, kSuccess, true)) &&
                      is_finished_search(method, answer);
  if (!usable) return fail(IntegrationError::bad_value(kResponse));
  return Done{};
}

std::optional<ErrorClass> error_class(std::optional<std::uint16_t>, const Value* answer) {
  if (answer == nullptr) return std::nullopt;
  // This comes before the status table, so validation errors with "success" false and status
  // "NONE" give invalid_input, not provider_unavailable.
  if (bool_member_is(*answer, kSuccess, false) && answer->get(kValidationErrors) != nullptr) {
    return ErrorClass::invalid_input;
  }
  const std::string* status = text_member(*answer, kStatus);
  if (status == nullptr) return std::nullopt;
  for (const StatusClass& row : kStatusClasses) {
    if (row.status == *status) return row.error_class;
  }
  return std::nullopt;
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.request_body = &request_body;
  // This check returns a plain status rather than a hook outcome, so it goes in through the
  // adapter, unlike the other two.
  hooks.answer_check = always_decides<&answer_check>;
  hooks.error_class = &error_class;
}

}  // namespace korvela::connectors::icypeas
