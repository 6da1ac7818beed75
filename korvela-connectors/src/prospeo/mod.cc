/*
 * Builds enrichment request bodies, judges successful answers and classes failed ones, each
 * through one hook that fill_hooks installs. The three person methods meet in person_body and
 * differ only in how their lookup data is gathered, while the company body has no flags. A
 * no-match counts as a usable answer in the answer check, yet has an error class of its own when a
 * call is treated as failed. The functions share constants but no changing state, so the hooks can
 * run in any order.
 */
#include "korvela-connectors/src/prospeo/mod.h"

#include <array>
#include <span>

#include "korvela-connector-kit/src/integration/error_classes.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"

namespace korvela::connectors::prospeo {

namespace {

using catalog::IntegrationError;
using model::ErrorClass;
using platform::Done;
using platform::fail;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kEnrichPerson = "enrich_person";
constexpr std::string_view kEnrichPersonEmail = "enrich_person_email";
constexpr std::string_view kEnrichPersonLinkedin = "enrich_person_linkedin";
constexpr std::string_view kEnrichCompany = "enrich_company";
constexpr std::string_view kOperation = "prospeo operation";
constexpr std::string_view kResponse = "prospeo response";

constexpr std::string_view kEmail = "email";
constexpr std::string_view kLinkedinUrl = "linkedin_url";
constexpr std::string_view kData = "data";
constexpr std::string_view kOnlyVerifiedEmail = "only_verified_email";
constexpr std::string_view kEnrichMobile = "enrich_mobile";
constexpr std::string_view kOnlyVerifiedMobile = "only_verified_mobile";

// The lookup keys that go into "data", in this order.
constexpr std::array<std::string_view, 7> kPersonKeys = {
    "first_name", "last_name", "full_name", "company_website", "company_name", "company_linkedin_url", "person_id",
};
constexpr std::array<std::string_view, 4> kCompanyKeys = {
    "company_website", "company_name", "company_linkedin_url", "company_id",
};

constexpr std::string_view kError = "error";
constexpr std::string_view kErrorCode = "error_code";
constexpr std::string_view kNoMatch = "NO_MATCH";
constexpr std::string_view kPerson = "person";
constexpr std::string_view kCompany = "company";
constexpr std::string_view kMobile = "mobile";

struct CodeClass {
  std::string_view code;
  ErrorClass error_class;
};
// Codes are unique here, so row order does not change the result. "NO_MATCH" needs a row although
// answer_check accepts it, because that acceptance holds only for a 2xx status.
constexpr std::array<CodeClass, 6> kCodeClasses = {{
    {"INVALID_API_KEY", ErrorClass::auth_failed},
    {"INSUFFICIENT_CREDITS", ErrorClass::payment_required},
    {"INVALID_DATAPOINTS", ErrorClass::invalid_input},
    {"INVALID_REQUEST", ErrorClass::invalid_input},
    {"NO_MATCH", ErrorClass::invalid_input},
    {"INTERNAL_ERROR", ErrorClass::provider_unavailable},
}};

// The keys whose input is a non-blank text, trimmed; the others are left out, for
// the declared input groups to catch.
Object lookup_data(const Value& input, std::span<const std::string_view> keys) {
  Object data;
  for (std::string_view key : keys) {
    // A failed read drops its error and skips the key, so no usable key at all gives an empty
    // object rather than a failure.
    if (auto text = kit::required_text_input(input, key)) insert_text_field(data, key, *text);
  }
  return data;
}

// Comparing the optional with true turns an absent flag into false, so both leading flags are sent
// in every person body. Without flags the input gives
// {"only_verified_email":false,"enrich_mobile":false,"data":{...}}.
Value person_body(const Value& input, Object data) {
  Object body;
  body.set(std::string(kOnlyVerifiedEmail), Value(kit::optional_bool_input(input, kOnlyVerifiedEmail) == true));
  body.set(std::string(kEnrichMobile), Value(kit::optional_bool_input(input, kEnrichMobile) == true));
  body.set(std::string(kData), Value(std::move(data)));
  // Tested for presence, not truth: a given false is sent as false, and an absent flag leaves the
  // member out.
  if (std::optional<bool> verified_mobile = kit::optional_bool_input(input, kOnlyVerifiedMobile)) {
    body.set(std::string(kOnlyVerifiedMobile), Value(*verified_mobile));
  }
  return Value(std::move(body));
}

// Unlike lookup_data, a missing or blank key ends the call here with the kit's error, since it is
// the method's only lookup key.
platform::Result<Value, IntegrationError> single_key_person_body(const Value& input, std::string_view key) {
  auto text = kit::required_text_input(input, key);
  if (!text) return fail(std::move(text).error());
  Object data;
  insert_text_field(data, key, *text);
  return person_body(input, std::move(data));
}

bool is_absent_null_or_object(const Value* value) {
  return value == nullptr || value->is_null() || value->is_object();
}

// A missing "error" is tolerated, but one that is present must be the boolean true.
// {"error":false,"error_code":"NO_MATCH"} is thus no no-match, and is_match refuses it too because
// a code is present.
bool is_no_match(const Value& answer) {
  const std::string* code = text_member(answer, kErrorCode);
  return code != nullptr && *code == kNoMatch && (answer.get(kError) == nullptr || bool_member_is(answer, kError, true));
}

// Needs "error" to be exactly false and "error_code" to be absent; even a null code refuses the
// match. The method's own record must be an object, since null is accepted only for the other one.
bool is_match(const Value& answer, std::string_view record_key) {
  if (!bool_member_is(answer, kError, false) || answer.get(kErrorCode) != nullptr) return false;
  const Value* record = answer.get(record_key);
  if (record == nullptr || !record->is_object()) return false;
  const Value* person = answer.get(kPerson);
  if (!is_absent_null_or_object(person) || !is_absent_null_or_object(answer.get(kCompany))) return false;
  // A company match may come without a person, and then there are no contact members to check.
  if (person == nullptr || !person->is_object()) return true;
  return is_absent_null_or_object(person->get(kEmail)) && is_absent_null_or_object(person->get(kMobile));
}

}  // namespace

void insert_text_field(Object& object, std::string_view key, std::string_view text) {
  object.set(std::string(key), make_json_string(text));
}

platform::Result<Value, IntegrationError> request_body(std::string_view method, const Value& input) {
  if (method == kEnrichPerson) return person_body(input, lookup_data(input, kPersonKeys));
  if (method == kEnrichPersonEmail) return single_key_person_body(input, kEmail);
  if (method == kEnrichPersonLinkedin) return single_key_person_body(input, kLinkedinUrl);
  if (method == kEnrichCompany) {
    Object body;
    body.set(std::string(kData), Value(lookup_data(input, kCompanyKeys)));
    return Value(std::move(body));
  }
  return fail(IntegrationError::bad_value(kOperation));
}

platform::Status<IntegrationError> answer_check(std::string_view method, std::uint16_t status, const Value& answer) {
  // The method is not validated here: any name other than "enrich_company" is checked against
  // "person".
  const std::string_view record_key = method == kEnrichCompany ? kCompany : kPerson;
  const bool usable = status >= 200 && status <= 299 && answer.is_object() &&
                      (is_no_match(answer) || is_match(answer, record_key));
  if (!usable) return fail(IntegrationError::bad_value(kResponse));
  return Done{};
}

// A listed code wins over the status: "INVALID_API_KEY" with status 500 is still auth_failed. The
// status counts only for an unlisted code, and nullopt leaves the class undecided.
std::optional<ErrorClass> error_class(std::optional<std::uint16_t> status, const Value* answer) {
  const std::string* code = answer != nullptr ? text_member(*answer, kErrorCode) : nullptr;
  if (code == nullptr) return std::nullopt;
  for (const CodeClass& row : kCodeClasses) {
    if (row.code == *code) return row.error_class;
  }
  if (!status) return ErrorClass::provider_unavailable;
  return kit::status_error_class(*status);
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.request_body = always_decides<&request_body>;
  hooks.answer_check = always_decides<&answer_check>;
  // Stored without always_decides, because this function returns an optional class and not a
  // Result.
  hooks.error_class = &error_class;
}

}  // namespace korvela::connectors::prospeo
