/*
 * Holds the fixed table that translates waterfall input keys into the keys each provider method
 * expects. Each row names a provider and method and points at a binding array, and methods with
 * the same input shape share one array. A row is found by its provider and method together, since
 * method names such as email_finder repeat across providers. Both the rows and the arrays are
 * compile-time constants, so the returned span stays valid for the whole process.
 */
#include "declaration-catalog/pack/step_bindings.h"

#include <array>

namespace korvela::catalog {

namespace {

constexpr InputBinding kPersonLinkedin[] = {{"person_linkedin_url", "linkedin_url", true}};
// Either input is enough: with only work_email filled, this method can still be fed, while a
// method bound through kLinkedinUrl cannot.
constexpr InputBinding kLeadmagicMobile[] = {{"profile_url", "linkedin_url", false},
                                             {"work_email", "work_email", false}};
// Shared by three rows, two of findymail and one of prospeo, so a changed key here changes all
// three.
constexpr InputBinding kLinkedinUrl[] = {{"linkedin_url", "linkedin_url", true}};
constexpr InputBinding kDatagmaPhone[] = {{"profile_url", "linkedin_url", false}, {"email", "work_email", false}};
constexpr InputBinding kAiarkMobile[] = {{"linkedin", "linkedin_url", true}};
constexpr InputBinding kEmail[] = {{"email", "email", true}};
constexpr InputBinding kFindymailEmail[] = {{"name", "full_name", true}, {"domain", "domain", true}};
constexpr InputBinding kIcypeasEmail[] = {{"firstname", "first_name", true},
                                          {"lastname", "last_name", true},
                                          {"domain_or_company", "domain", true}};
constexpr InputBinding kLeadmagicEmail[] = {{"first_name", "first_name", true},
                                            {"last_name", "last_name", true},
                                            {"domain", "domain", true}};
constexpr InputBinding kProfileUrl[] = {{"profile_url", "linkedin_url", true}};
constexpr InputBinding kProspeoPerson[] = {{"first_name", "first_name", true},
                                           {"last_name", "last_name", true},
                                           {"company_website", "domain", true}};

}  // namespace

std::span<const StepBinding> step_bindings() {
  // The size must match the rows: one row too many fails to compile, but one too few leaves an
  // empty binding at the end without an error.
  static constexpr std::array<StepBinding, 19> kRows = {{
      {"blitz", "find_work_email", kPersonLinkedin},
      {"blitz", "find_phone", kPersonLinkedin},
      {"leadmagic", "mobile_finder", kLeadmagicMobile},
      {"findymail", "phone_finder", kLinkedinUrl},
      {"datagma", "phone_finder", kDatagmaPhone},
      {"aiark", "mobile_phone_finder", kAiarkMobile},
      {"leadmagic", "email_validation", kEmail},
      {"bounceban", "email_validation", kEmail},
      {"reoon", "email_validation", kEmail},
      {"millionverifier", "email_validation", kEmail},
      {"findymail", "email_validation", kEmail},
      {"icypeas", "email_validation", kEmail},
      {"findymail", "email_finder", kFindymailEmail},
      {"findymail", "email_finder_linkedin", kLinkedinUrl},
      {"icypeas", "email_finder", kIcypeasEmail},
      {"leadmagic", "email_finder", kLeadmagicEmail},
      {"leadmagic", "email_from_profile", kProfileUrl},
      {"prospeo", "enrich_person", kProspeoPerson},
      {"prospeo", "enrich_person_linkedin", kLinkedinUrl},
  }};
  return kRows;
}

}  // namespace korvela::catalog
