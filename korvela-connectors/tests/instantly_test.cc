// instantly through the registry, as a caller drives it: call inputs checked and
// built into exact request bodies or first errors, answers mapped into compact
// results, and the miss and error-class decisions on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/builtin_declarations.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/src/instantly/bodies.h"
#include "korvela-connectors/src/instantly/mod.h"
#include "korvela-connectors/src/instantly/time_zones.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using testing::parse;

// Runs the instantly integration against tables of literal JSON and compares exact text on the way
// out. Small helpers turn the steps of a call (check, request body, URL) into one string, either
// the result or an error marked with "!", so a table row can hold one expected value for both
// outcomes. The body and list tables demand that check and build refuse with the same text, and a
// separate test covers inputs where the two differ. Answers are mapped first and the miss test
// then runs on the mapped result. The last test calls the hook functions without the registry.
const kit::ProviderIntegration& instantly_provider() { return kit::testing::builtin_provider("instantly"); }

// "!" and the text of a BadValue; any other kind by its number.
std::string error_text(const catalog::IntegrationError& error) {
  // The mark keeps errors apart from the built bodies, which are JSON objects and start with a
  // brace. The table loops rely on this when they look at the first character to decide whether
  // the check should pass.
  if (const auto* bad = error.get<catalog::IntegrationError::BadValue>()) return "!" + std::string(bad->text);
  return "kind " + std::to_string(error.kind_number());
}

// Runs the check without building anything. A failure takes the same form as in built_body and
// built_url, so one expected text can be compared with all three.
std::string checked(std::string_view method, const Value& input) {
  auto status = instantly_provider().check_input(method, input);
  return status ? "ok" : error_text(status.error());
}

// The compact body of the built request, or its error.
std::string built_body(std::string_view method, const Value& input) {
  // The build is asked directly, without calling check_input first, so an error seen here comes
  // from build_request itself.
  auto request = instantly_provider().build_request(method, input);
  if (!request) return error_text(request.error());
  // A request without a body is a success, not an error: the list methods send their fields in the
  // URL. It gets a text of its own so that it cannot be taken for the empty object "{}", which
  // campaign_pause sends.
  if (!request->body) return "no body";
  return platform::json::write_compact(*request->body);
}

std::string built_url(std::string_view method, const Value& input) {
  auto request = instantly_provider().build_request(method, input);
  if (!request) return error_text(request.error());
  // The view is copied into a string because the request that owns the URL ends with this
  // function.
  return std::string(request->url.view());
}

// A marker in a case's text and what is written in for it.
struct Marker {
  std::string_view marker;
  std::string_view text;
};

// Markers are replaced in the order given, so a later marker is also found inside text that an
// earlier one put in. A marker must not be empty, since an empty one matches at every position and
// the inner loop would not end.
std::string replaced(std::string text, std::span<const Marker> markers) {
  for (const Marker& m : markers) {
    // The search goes on behind the text just put in, so a replacement that contains its own
    // marker is not expanded again.
    for (std::size_t at = text.find(m.marker); at != std::string::npos; at = text.find(m.marker, at + m.text.size())) {
      text.replace(at, m.marker.size(), m.text);
    }
  }
  return text;
}

// A case's input and its expected body, or "!" and the first error's text, which
// the check gives as well; a body means the check passes.
struct BodyCase {
  const char* method;
  const char* input;
  const char* expected;
};

// Holds each case against the build and the check with one expected text, so an input on which the
// two disagree cannot go into such a table. The markers are also written into the expected text. A
// schedule put in for "$S" must therefore already be in the form and field order in which it is
// sent, or the body would differ from it.
void expect_bodies(std::span<const BodyCase> cases, std::span<const Marker> markers = {}) {
  for (const BodyCase& c : cases) {
    const std::string input = replaced(c.input, markers);
    const std::string expected = replaced(c.expected, markers);
    SCOPED_TRACE(std::string(c.method) + " " + input);
    const Value value = parse(input);
    EXPECT_EQ(built_body(c.method, value), expected);
    // The check reports no body, so a case that expects one expects "ok" here.
    EXPECT_EQ(checked(c.method, value), expected.starts_with('!') ? expected : "ok");
  }
}

// In lead_find a cursor wins over starting_after and is sent under that name: "s1" and "c1" give
// "starting_after":"c1". Numbers may come as text, so " 25 " is sent as 25, but the limit 1e2 is
// refused although 100 passes. A null drops ids, limit and enrichment_status, while a null flag
// such as is_website_visitor is an error. Flags are read before lists, which is why in_list is
// reported when ids is wrong too. Unknown fields are left out.
TEST(InstantlyBodies, LeadMethodsBuildTheirBodiesInWireOrder) {
  // For leads_bulk_add a blank campaign_id counts as missing, so campaign " c2 " is used and sent
  // as campaign_id "c2". Naming both a campaign and a list gives the same error as naming neither.
  // Ids outside the leads are trimmed, but texts inside a lead keep their spaces. A lead's
  // first_name of 42 is reported as leads, also by lead_add_to_campaign, whose input has no such
  // field, while wrong custom_variables are reported under their own name.
  const BodyCase cases[] = {
      {"verify_email", R"({"email":"  ana@example.com ","extra":1})", R"({"email":"ana@example.com"})"},
      {"verify_email", R"({"email":"  "})", "!email"},
      {"verify_email", "[]", "!email"},

      {"lead_find", R"({"search":"   ","filter":3})", "{}"},
      {"lead_find",
       R"({"starting_after":"s1","cursor":"c1","limit":" 25 ","esg_code":" all ","enrichment_status":"11",
           "ids":[" a ","b"],"distinct_contacts":true,"in_list":" false ","smart_view_id":"v","list_id":"l",
           "campaign":"c","filter":"FILTER_VAL_ACTIVE","search":" spring ","unknown":1})",
       R"({"search":"spring","filter":"FILTER_VAL_ACTIVE","campaign":"c","list_id":"l","smart_view_id":"v",)"
       R"("in_list":false,"distinct_contacts":true,"ids":["a","b"],"enrichment_status":11,"esg_code":"all",)"
       R"("limit":25,"starting_after":"c1"})"},
      {"lead_find", R"({"starting_after":" s1 ","enrichment_status":null,"ids":null,"limit":null})",
       R"({"starting_after":"s1"})"},
      {"lead_find", R"({"enrichment_status":-2,"limit":100})", R"({"enrichment_status":-2,"limit":100})"},
      {"lead_find", R"({"in_list":"False"})", "!in_list"},
      {"lead_find", R"({"in_campaign":0})", "!in_campaign"},
      {"lead_find", R"({"is_website_visitor":null})", "!is_website_visitor"},
      {"lead_find", R"({"ids":[]})", "!ids"},
      {"lead_find", R"({"excluded_ids":["a"," "]})", "!excluded_ids"},
      {"lead_find", R"({"contacts":[1]})", "!contacts"},
      {"lead_find", R"({"organization_user_ids":"u1"})", "!organization_user_ids"},
      {"lead_find", R"({"enrichment_status":2})", "!enrichment_status"},
      {"lead_find", R"({"enrichment_status":"1.0"})", "!enrichment_status"},
      {"lead_find", R"({"esg_code":"5"})", "!esg_code"},
      {"lead_find", R"({"limit":0})", "!limit"},
      {"lead_find", R"({"limit":1e2})", "!limit"},
      {"lead_find", R"({"in_list":"maybe","ids":[]})", "!in_list"},

      {"lead_update", R"({"lead_id":"L1"})", "{}"},
      {"lead_update",
       R"({"lead_id":"L1","custom_variables":{"city":"Lisbon","seats":40,"vip":true,"note":null},
           "lt_interest_status":"-4","assigned_to":" u1 ","first_name":" Ana ","email":"a@example.com"})",
       R"({"first_name":"Ana","assigned_to":"u1","lt_interest_status":-4,)"
       R"("custom_variables":{"city":"Lisbon","seats":40,"vip":true,"note":null}})"},
      {"lead_update", R"({"lead_id":"L1","lt_interest_status":5})", "!lt_interest_status"},
      {"lead_update", R"({"lead_id":"L1","lt_interest_status":null})", "!lt_interest_status"},
      {"lead_update", R"({"lead_id":"L1","custom_variables":null})", "!custom_variables"},
      {"lead_update", R"({"lead_id":"L1","custom_variables":{"a":[1]}})", "!custom_variables"},
      {"lead_update", R"({"lead_id":"L1","custom_variables":{"a\tb":1}})", "!custom_variables"},
      {"lead_update", R"({"lead_id":"L1","custom_variables":{"":1}})", "!custom_variables"},
      {"lead_update", R"({"lead_id":" "})", "!lead_id"},
      {"lead_update", R"({"lead_id":"a b"})", "!lead_id"},
      // The interest status is read before the lead id's characters are.
      {"lead_update", R"({"lead_id":"a b","lt_interest_status":9})", "!lt_interest_status"},

      {"leads_bulk_add",
       R"({"leads":[{"email":" a@example.com ","first_name":" Ana ","extra":1,"lt_interest_status":1}],
           "skip_if_in_list":"true","assigned_to":"u1","list_id":"l1","campaign_id":" "})",
       R"({"list_id":"l1","assigned_to":"u1","skip_if_in_list":true,)"
       R"("leads":[{"email":" a@example.com ","first_name":" Ana ","lt_interest_status":1}]})"},
      {"leads_bulk_add", R"({"campaign_id":" ","campaign":" c2 ","leads":[{"email":"a@example.com","phone":""}]})",
       R"({"campaign_id":"c2","leads":[{"email":"a@example.com","phone":""}]})"},
      {"leads_bulk_add", R"({"campaign_id":"c1","list_id":"l1","leads":[{"email":"a@example.com"}]})", "!campaign_id"},
      {"leads_bulk_add", R"({"leads":[{"email":"a@example.com"}]})", "!campaign_id"},
      {"leads_bulk_add", R"({"campaign_id":"c1","leads":[{"email":"a@example.com","first_name":42}]})", "!leads"},
      {"leads_bulk_add", R"({"campaign_id":"c1","leads":[{"email":"a@example.com","website":null}]})", "!leads"},
      {"leads_bulk_add", R"({"campaign_id":"c1","leads":[{"email":" "}]})", "!leads"},
      {"leads_bulk_add", R"({"campaign_id":"c1","leads":["a@example.com"]})", "!leads"},
      {"leads_bulk_add", R"({"campaign_id":"c1","leads":[]})", "!leads"},
      {"leads_bulk_add", R"({"campaign_id":"c1"})", "!leads"},
      {"leads_bulk_add", R"({"campaign_id":"c1","leads":[{"email":"a@example.com","custom_variables":[]}]})",
       "!custom_variables"},
      {"leads_bulk_add", R"({"campaign_id":"c1","verify_leads_on_import":1,"leads":[{"email":"a@example.com"}]})",
       "!verify_leads_on_import"},

      {"lead_add_to_campaign",
       R"({"verify_leads_on_import":true,"blocklist_id":" b1 ","custom_variables":{"k":"v"},
           "email":" ana@example.com ","last_name":" Lima ","list_id":"l1","campaign_id":"c1","skip_if_in_list":"false"})",
       R"({"campaign":"c1","list_id":"l1","email":" ana@example.com ","last_name":" Lima ",)"
       R"("custom_variables":{"k":"v"},"blocklist_id":"b1","skip_if_in_list":false,"verify_leads_on_import":true})"},
      {"lead_add_to_campaign", R"({"email":"a@example.com","list_id":"l1"})",
       R"({"list_id":"l1","email":"a@example.com"})"},
      {"lead_add_to_campaign", R"({"email":"a@example.com","campaign_id":"c1","first_name":42})", "!leads"},
      {"lead_add_to_campaign", R"({"campaign_id":"c1"})", "!email"},
      {"lead_add_to_campaign", R"({"email":"a@example.com","campaign_id":"c1","lt_interest_status":"x"})",
       "!lt_interest_status"},
      {"lead_add_to_campaign", R"({"email":"a@example.com","campaign_id":"c1","skip_if_in_workspace":"no"})",
       "!skip_if_in_workspace"},

      {"campaign_activate", R"({"campaign_id":"C-1_a","name":"ignored"})", "{}"},
      {"campaign_pause", R"({"campaign_id":"C1"})", "{}"},
      {"campaign_pause", R"({"campaign_id":" "})", "!campaign_id"},
      {"campaign_activate", R"({"campaign_id":"c/1"})", "!campaign_id"},
  };
  // Lead and campaign ids become part of the URL path, so characters such as a space or a slash
  // are refused, while "C-1_a" passes. Custom variables may hold text, numbers, booleans and null,
  // and a null value is sent as null; a list as a value, an empty name or a name with a tab is
  // refused.
  expect_bodies(cases);
}

// lead_add_to_campaign declares its one-of groups as "campaign_id" or "list_id".
// The check runs them and the build does not, so a campaign named only as
// "campaign" is refused by the check yet sent by the build, and a call with
// neither is refused by each with its own text.
TEST(InstantlyBodies, OneOfGroupsOfLeadAddRunOnlyInTheCheck) {
  // This input and the one below cannot join the table above, because expect_bodies needs the same
  // outcome from check and build.
  const Value campaign_alias = parse(R"({"email":"a@example.com","campaign":" c2 "})");
  EXPECT_EQ(checked("lead_add_to_campaign", campaign_alias), "!inputs");
  EXPECT_EQ(built_body("lead_add_to_campaign", campaign_alias), R"({"campaign":"c2","email":"a@example.com"})");

  const Value neither = parse(R"({"email":"a@example.com"})");
  EXPECT_EQ(checked("lead_add_to_campaign", neither), "!inputs");
  EXPECT_EQ(built_body("lead_add_to_campaign", neither), "!campaign_id");
}

// The smallest schedule that passes, written in for "$S".
constexpr std::string_view kSchedule =
    R"({"schedules":[{"name":"W","timing":{"from":"09:00","to":"17:00"},"days":{"1":true},"timezone":"America/Chicago"}]})";

// The top-level settings are read as floating point and written that way: 10 becomes 10.0, " 25 "
// becomes 25.0 and "0.000001" becomes 1e-6. Values that are not finite are refused, whether given
// as "inf" or as 1e400, which is too large for a double. Numbers inside nested objects keep their
// written form instead, so a step's delay of 0 stays 0 and the override's daily_limit of 1 stays
// 1.
TEST(InstantlyBodies, CampaignCreateBuildsItsBodyInWireOrder) {
  // A step's delay runs from 0 to 527040 and must be a number: 527040.5, -1 and the text "2" are
  // refused. A variant needs both subject and body, but an empty body passes and the subject " Hi
  // " keeps its spaces. Its v_disabled is sent when it is a boolean and dropped without an error
  // when it is the text "true". An empty email_list is sent as [], while a null cc_list or null
  // sequences is left out. Step types and delay units must match in case.
  const BodyCase cases[] = {
      {"campaign_create", R"({"name":" Spring ","campaign_schedule":$S,"unknown":1})",
       R"({"name":"Spring","campaign_schedule":$S})"},
      {"campaign_create",
       R"({"provider_routing_rules":[],"email_list":[" a@send.example.com "],"stop_on_reply":"true",
           "daily_max_leads":10,"daily_limit":100,"pl_value":" 25 ","campaign_schedule":$S,"name":"N",
           "owned_by":" o1 ","email_gap":-5,"random_wait_max":1e2,"is_evergreen":false,"ai_sdr_id":"s1"})",
       R"({"name":"N","pl_value":25.0,"email_gap":-5.0,"random_wait_max":100.0,"daily_limit":100.0,)"
       R"("daily_max_leads":10.0,"is_evergreen":false,"stop_on_reply":true,"campaign_schedule":$S,)"
       R"("email_list":["a@send.example.com"],"owned_by":"o1","ai_sdr_id":"s1","provider_routing_rules":[]})"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"daily_limit":12.5,"pl_value":"0.000001",
           "email_gap":"1.5e-7","random_wait_max":"-2.50"})",
       R"({"name":"N","pl_value":1e-6,"email_gap":1.5e-7,"random_wait_max":-2.5,"daily_limit":12.5,)"
       R"("campaign_schedule":$S})"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"daily_limit":"inf"})", "!daily_limit"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"daily_limit":true})", "!daily_limit"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"daily_limit":null})", "!daily_limit"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"daily_limit":"ten"})", "!daily_limit"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"pl_value":1e400})", "!pl_value"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"text_only":"yes"})", "!text_only"},
      {"campaign_create", R"({"campaign_schedule":$S})", "!name"},
      {"campaign_create", R"({"name":"N"})", "!campaign_schedule"},
      // The settings and flags come before the schedule, the lists after it.
      {"campaign_create", R"({"name":"N","email_list":"a","daily_limit":"x"})", "!daily_limit"},
      {"campaign_create", R"({"name":"N","email_list":"a"})", "!campaign_schedule"},

      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"email_list":[],"cc_list":null,"bcc_list":[" b@example.com"]})",
       R"({"name":"N","campaign_schedule":$S,"email_list":[],"bcc_list":["b@example.com"]})"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"email_list":[" "]})", "!email_list"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"email_tag_list":[1]})", "!email_tag_list"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"cc_list":"a@example.com"})", "!cc_list"},

      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"name":"seq","steps":[
           {"variants":[{"subject":" Hi ","body":"","v_disabled":"true","x":1},{"body":"b","subject":"s","v_disabled":false}],
            "delay":1.5,"type":"email","extra":1},
           {"type":"email","delay":0,"delay_unit":"minutes","variants":[{"subject":"s","body":"b"}]},
           {"type":"email","delay":527040,"delay_unit":"days","variants":[{"subject":"s","body":"b"}]}]}]})",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[)"
       R"({"type":"email","delay":1.5,"variants":[{"subject":" Hi ","body":""},)"
       R"({"subject":"s","body":"b","v_disabled":false}]},)"
       R"({"type":"email","delay":0,"delay_unit":"minutes","variants":[{"subject":"s","body":"b"}]},)"
       R"({"type":"email","delay":527040,"delay_unit":"days","variants":[{"subject":"s","body":"b"}]}]}]})"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"sequences":null})",
       R"({"name":"N","campaign_schedule":$S})"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[{"type":"email","delay":527040.5,"variants":[{"subject":"s","body":"b"}]}]}]})",
       "!sequences"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[{"type":"email","delay":-1,"variants":[{"subject":"s","body":"b"}]}]}]})",
       "!sequences"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[{"type":"email","delay":"2","variants":[{"subject":"s","body":"b"}]}]}]})",
       "!sequences"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[{"type":"email","delay":2,"delay_unit":"Days","variants":[{"subject":"s","body":"b"}]}]}]})",
       "!sequences"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[{"type":"Email","delay":2,"variants":[{"subject":"s","body":"b"}]}]}]})",
       "!sequences"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[{"type":"email","delay":2,"variants":[{"subject":"s"}]}]}]})",
       "!sequences"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[{"type":"email","delay":2,"variants":[]}]}]})",
       "!sequences"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[]}]})", "!sequences"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"sequences":[{"steps":[]},{"steps":[]}]})",
       "!sequences"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"sequences":{"steps":[]}})", "!sequences"},

      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"auto_variant_select":{"x":1,"trigger":"open_rate"}})",
       R"({"name":"N","campaign_schedule":$S,"auto_variant_select":{"trigger":"open_rate"}})"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"auto_variant_select":"reply_rate"})",
       "!auto_variant_select"},

      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,
           "limit_emails_per_company_override":{"scope":"per_campaign","daily_limit":1.5,"mode":"custom"}})",
       R"({"name":"N","campaign_schedule":$S,)"
       R"("limit_emails_per_company_override":{"mode":"custom","daily_limit":1.5,"scope":"per_campaign"}})"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"limit_emails_per_company_override":{"mode":"disabled","daily_limit":1}})",
       R"({"name":"N","campaign_schedule":$S,"limit_emails_per_company_override":{"mode":"disabled","daily_limit":1}})"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"limit_emails_per_company_override":{"daily_limit":2}})",
       "!limit_emails_per_company_override"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"limit_emails_per_company_override":{"mode":"custom","daily_limit":0.5}})",
       "!limit_emails_per_company_override"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"limit_emails_per_company_override":{"mode":"custom","scope":"global"}})",
       "!limit_emails_per_company_override"},

      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"provider_routing_rules":[
           {"sender_esp":[],"action":"send","recipient_esp":["google","all"],"x":1},{"action":"do_not_send"}]})",
       R"({"name":"N","campaign_schedule":$S,"provider_routing_rules":[)"
       R"({"action":"send","recipient_esp":["google","all"],"sender_esp":[]},{"action":"do_not_send"}]})"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"provider_routing_rules":[{"action":"send","recipient_esp":["Google"]}]})",
       "!provider_routing_rules"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":$S,"provider_routing_rules":[{"action":"send","sender_esp":null}]})",
       "!provider_routing_rules"},
      {"campaign_create", R"({"name":"N","campaign_schedule":$S,"provider_routing_rules":[{"recipient_esp":[]}]})",
       "!provider_routing_rules"},
  };
  const Marker schedule[] = {{"$S", kSchedule}};
  // The override needs a mode, and its daily_limit must be at least 1, so 1 and 1.5 pass and 0.5
  // does not. A routing rule needs an action. Its lists of mail providers may be empty or absent,
  // but a null list is refused, and so is "Google" because the names match in lower case.
  expect_bodies(cases, schedule);
}

// Dates are checked for shape and not against a calendar: " 2026-13-45 " is trimmed and sent,
// while "2026-1-5" is refused for its missing digits. Times need two digits for the hour and end
// at 23:59, so "9:00", "24:00" and "17:60" fail. A window whose end lies before its start, such as
// 08:30 to 08:00, passes.
TEST(InstantlyBodies, CampaignScheduleChecksWindowsThenDates) {
  // Days are keyed by a single digit, with "0", "3" and "6" accepted here and "7" and "01"
  // refused, and their values must be real booleans. A window with just false days passes, and
  // days keep the order of the input. The name is checked first. A timing that is not an object is
  // reported before the days, but a wrong time inside it comes after them. A null date is an
  // error, not a missing date.
  const BodyCase cases[] = {
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"end_date":" 2026-13-45 ","x":1,"start_date":"2026-01-05","schedules":[
           {"timezone":" Etc/GMT+12 ","days":{"6":false,"0":false},"timing":{"to":"23:59","from":"00:00","x":1},
            "name":" Night ","extra":1},
           {"name":"Day","timing":{"from":"08:30","to":"08:00"},"days":{"3":true},"timezone":"Pacific/Apia"}]}})",
       R"({"name":"N","campaign_schedule":{"start_date":"2026-01-05","end_date":"2026-13-45","schedules":[)"
       R"({"name":"Night","timing":{"from":"00:00","to":"23:59"},"days":{"6":false,"0":false},"timezone":"Etc/GMT+12"},)"
       R"({"name":"Day","timing":{"from":"08:30","to":"08:00"},"days":{"3":true},"timezone":"Pacific/Apia"}]}})"},
      {"campaign_create", R"({"name":"N","campaign_schedule":"weekdays"})", "!campaign_schedule"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":[]}})", "!campaign_schedule"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"start_date":"2026-01-05"}})", "!campaign_schedule"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":["W"]}})", "!campaign_schedule"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":[{"timezone":"Nowhere"}]}})", "!name"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W",$G,$D,"timezone":"America/New_York"}]}})",
       "!timezone"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W",$G,$D,"timezone":"america/chicago"}]}})",
       "!timezone"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W",$G,$D}]}})", "!timezone"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W","timing":"9-17","days":{},$Z}]}})", "!timing"},
      // The days are checked before the times.
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W","timing":{"from":"25:00"},"days":{},$Z}]}})",
       "!days"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W",$G,"days":{"7":true},$Z}]}})",
       "!days"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W",$G,"days":{"01":true},$Z}]}})",
       "!days"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W",$G,"days":{"1":"true"},$Z}]}})",
       "!days"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W",$G,$Z}]}})", "!days"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W","timing":{"from":"24:00","to":"17:00"},$D,$Z}]}})",
       "!timing"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W","timing":{"from":"9:00","to":"17:00"},$D,$Z}]}})",
       "!timing"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W","timing":{"from":"09:00","to":"17:60"},$D,$Z}]}})",
       "!timing"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"schedules":[{"name":"W","timing":{"from":"09:00"},$D,$Z}]}})", "!timing"},
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"start_date":"2026-1-5","schedules":[{"name":"W",$G,$D,$Z}]}})",
       "!start_date"},
      {"campaign_create", R"({"name":"N","campaign_schedule":{"end_date":null,"schedules":[{"name":"W",$G,$D,$Z}]}})",
       "!end_date"},
      // A window's error comes before a date's, since the dates are read last.
      {"campaign_create",
       R"({"name":"N","campaign_schedule":{"start_date":"soon","schedules":[{"name":"W",$G,$D,"timezone":"UTC"}]}})",
       "!timezone"},
  };
  // The parts of a window that pass.
  const Marker window[] = {
      {"$G", R"("timing":{"from":"09:00","to":"17:00"})"},
      {"$D", R"("days":{"1":true})"},
      {"$Z", R"("timezone":"America/Chicago")"},
  };
  // A case that breaks one part of a window takes the other parts from these markers, so its error
  // can come only from the part written out.
  expect_bodies(cases, window);
}

// Looks the method up in the catalog's declaration and not in the integration, so that the tests
// can hold the hooks against what is declared. Callers must pass an id that the declaration
// contains; an unknown one is reported as a failed expectation of the calling test.
const catalog::IntegrationMethod& declared_method(std::string_view id) {
  const catalog::ConnectorDeclaration* declaration = catalog::instantly::declaration();
  EXPECT_NE(declaration, nullptr);
  auto found = kit::find_method(*declaration, id);
  EXPECT_TRUE(found);
  return found->method;
}

// The declaration's own example of campaign_create, two steps and a schedule
// without dates among it.
TEST(InstantlyBodies, CampaignCreateExampleOfTheDeclaration) {
  const catalog::IntegrationMethod& method = declared_method("campaign_create");
  // Stops the test before the example is dereferenced below.
  ASSERT_TRUE(method.example.has_value());
  // The template texts in double braces pass through unchanged. The second step has no delay_unit,
  // and none is added for it. The daily limit comes out as 100.0 like the other top-level
  // settings.
  EXPECT_EQ(built_body("campaign_create", parse(*method.example)),
            R"({"name":"Spring outreach","daily_limit":100.0,"stop_on_reply":true,"campaign_schedule":{"schedules":[)"
            R"({"name":"Weekdays","timing":{"from":"09:00","to":"17:00"},)"
            R"("days":{"1":true,"2":true,"3":true,"4":true,"5":true},"timezone":"America/Chicago"}]},)"
            R"("email_list":["ana@send.example.com","ben@send.example.com"],"sequences":[{"steps":[)"
            R"({"type":"email","delay":2,"delay_unit":"days","variants":[{"subject":"Quick question, {{firstName}}",)"
            R"("body":"Hi {{firstName | there}},<br/>would a short call next week help?"}]},)"
            R"({"type":"email","delay":3,"variants":[{"subject":"Re: Quick question, {{firstName}}",)"
            R"("body":"Hi {{firstName | there}},<br/>just checking this reached you."}]}]}]})");
}

// The choices the bodies accept are the ones the declaration offers.
TEST(InstantlyBodies, ChoiceListsEqualTheDeclaredChoices) {
  struct Declared {
    // Input keys from the method's top level down to the field whose choices are compared.
    std::vector<std::string_view> path;
    std::span<const std::string_view> choices;
  };
  const Declared lists[] = {
      {{"campaign_schedule", "schedules", "timezone"}, instantly::kTimeZones},
      {{"sequences", "steps", "type"}, instantly::bodies::kStepTypes},
      {{"sequences", "steps", "delay_unit"}, instantly::bodies::kDelayUnits},
      {{"auto_variant_select", "trigger"}, instantly::bodies::kVariantTriggers},
      {{"limit_emails_per_company_override", "mode"}, instantly::bodies::kLimitModes},
      {{"limit_emails_per_company_override", "scope"}, instantly::bodies::kLimitScopes},
      {{"provider_routing_rules", "action"}, instantly::bodies::kRoutingActions},
  };
  // A choice added on one side alone fails here. Without this test the declaration could offer a
  // value that the body check refuses, or the body could accept one that is not offered.
  for (const Declared& list : lists) {
    SCOPED_TRACE(std::string(list.path.back()));
    // The walk starts again at the method's own inputs for each list.
    const std::vector<catalog::IntegrationInput>* inputs = &declared_method("campaign_create").inputs;
    const catalog::IntegrationInput* input = nullptr;
    // Each key is looked up among the children of the one before. For the delay unit, "sequences"
    // is found at the top, "steps" among its children and "delay_unit" among theirs, and input
    // ends on the last of them.
    for (std::string_view key : list.path) {
      const auto found =
          std::find_if(inputs->begin(), inputs->end(),
                       [key](const catalog::IntegrationInput& candidate) { return candidate.key == key; });
      // Must come before the dereference, since a key that is not declared leaves found at the
      // end.
      ASSERT_NE(found, inputs->end());
      input = &*found;
      inputs = &input->children;
    }
    // With both ends given, lists of different length are unequal instead of being read past the
    // shorter one. The order of the choices counts too.
    EXPECT_TRUE(std::equal(list.choices.begin(), list.choices.end(), input->choices.begin(), input->choices.end()));
  }
}

// Builds a JSON array as text. The element is put in as it stands, so a string must bring its own
// quotes: "i" with its quotes and a count of 2 gives ["i","i"]. A count of 0 gives [].
std::string repeated(std::string_view element, std::size_t count) {
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += ',';
    list += element;
  }
  return list + "]";
}

// The number in each name keeps the names distinct, so the object really has count members. A
// count of 2 gives {"v0":1,"v1":1}.
std::string custom_variables(std::size_t count) {
  std::string object = "{";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) object += ',';
    object += "\"v" + std::to_string(i) + "\":1";
  }
  return object + "}";
}

// Takes the sequences as ready JSON text and adds a name and a schedule that pass, so that an
// error can come only from the sequences.
std::string schedule_with_steps(const std::string& sequences) {
  return R"({"name":"N","campaign_schedule":)" + std::string(kSchedule) + R"(,"sequences":)" + sequences + "}";
}

// One sequence whose steps are valid and alike, so the number of steps is the one thing that can
// be refused.
std::string steps(std::size_t count) {
  return R"([{"steps":)" + repeated(R"({"type":"email","delay":1,"variants":[{"subject":"s","body":"b"}]})", count) +
         "}]";
}

// The same for one step, with its number of variants as the thing under test.
std::string variants(std::size_t count) {
  return R"([{"steps":[{"type":"email","delay":1,"variants":)" + repeated(R"({"subject":"s","body":"b"})", count) +
         "}]}]";
}

// Sizes at their bounds and one past them: "ok" or the error of both the check
// and the build.
TEST(InstantlyBodies, SizeLimits) {
  // The members are strings that own their text because the inputs are put together at run time;
  // pointers to them would dangle.
  struct SizeCase {
    std::string name;
    std::string method;
    std::string input;
    std::string expected;
  };
  const std::string lead = R"({"email":"a@example.com"})";
  const std::string id128(128, 'a');
  const std::string name64(64, 'n');
  const std::string text4096(4096, 't');
  // The texts one byte too long are made by writing one more letter in front of the longest
  // allowed value: "n" and name64 make 65 bytes, "t" and text4096 make 4097, and "a" and id128
  // make 129. The limits are thus pinned from both sides, and moving one by a single step fails a
  // case.
  const std::vector<SizeCase> cases = {
      {"1000 leads", "leads_bulk_add", R"({"campaign_id":"c","leads":)" + repeated(lead, 1000) + "}", "ok"},
      {"1001 leads", "leads_bulk_add", R"({"campaign_id":"c","leads":)" + repeated(lead, 1001) + "}", "!leads"},
      {"100 ids", "lead_find", R"({"ids":)" + repeated(R"(" i ")", 100) + "}", "ok"},
      {"101 ids", "lead_find", R"({"ids":)" + repeated(R"("i")", 101) + "}", "!ids"},
      {"100 variables", "lead_update", R"({"lead_id":"L","custom_variables":)" + custom_variables(100) + "}", "ok"},
      {"101 variables", "lead_update", R"({"lead_id":"L","custom_variables":)" + custom_variables(101) + "}",
       "!custom_variables"},
      {"64-byte name", "lead_update", R"({"lead_id":"L","custom_variables":{")" + name64 + R"(":1}})", "ok"},
      {"65-byte name", "lead_update", R"({"lead_id":"L","custom_variables":{"n)" + name64 + R"(":1}})",
       "!custom_variables"},
      {"4096-byte text", "lead_update", R"({"lead_id":"L","custom_variables":{"n":")" + text4096 + R"("}})", "ok"},
      {"4097-byte text", "lead_update", R"({"lead_id":"L","custom_variables":{"n":"t)" + text4096 + R"("}})",
       "!custom_variables"},
      {"128-byte id", "lead_update", R"({"lead_id":")" + id128 + R"("})", "ok"},
      {"129-byte id", "lead_update", R"({"lead_id":"a)" + id128 + R"("})", "!lead_id"},
      {"50 steps", "campaign_create", schedule_with_steps(steps(50)), "ok"},
      {"51 steps", "campaign_create", schedule_with_steps(steps(51)), "!sequences"},
      {"26 variants", "campaign_create", schedule_with_steps(variants(26)), "ok"},
      {"27 variants", "campaign_create", schedule_with_steps(variants(27)), "!sequences"},
      {"1000 addresses", "campaign_create",
       R"({"name":"N","campaign_schedule":)" + std::string(kSchedule) + R"(,"email_list":)" +
           repeated(R"("a@example.com")", 1000) + "}",
       "ok"},
      {"1001 addresses", "campaign_create",
       R"({"name":"N","campaign_schedule":)" + std::string(kSchedule) + R"(,"email_list":)" +
           repeated(R"("a@example.com")", 1001) + "}",
       "!email_list"},
      {"50 rules", "campaign_create",
       R"({"name":"N","campaign_schedule":)" + std::string(kSchedule) + R"(,"provider_routing_rules":)" +
           repeated(R"({"action":"send"})", 50) + "}",
       "ok"},
      {"51 rules", "campaign_create",
       R"({"name":"N","campaign_schedule":)" + std::string(kSchedule) + R"(,"provider_routing_rules":)" +
           repeated(R"({"action":"send"})", 51) + "}",
       "!provider_routing_rules"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Value input = parse(c.input);
    EXPECT_EQ(checked(c.method, input), c.expected);
    const std::string body = built_body(c.method, input);
    // Bodies with up to 1000 entries are not spelled out; here it only matters that one was built.
    EXPECT_EQ(body.starts_with('!') ? body : "ok", c.expected);
  }
  // The trimmed ids are the ones sent.
  EXPECT_EQ(built_body("lead_find", parse(R"({"ids":)" + repeated(R"(" i ")", 100) + "}")),
            R"({"ids":)" + repeated(R"("i")", 100) + "}");
}

// The list methods take no body from the hook: their declared query fields make a
// GET request, once the hook's checks have passed. "ok" stands for a passing
// check where the URL is not the point.
TEST(InstantlyLists, ChecksThenDeclaredQuery) {
  // The URL doubles as the result of the check: an expected text without "!" means that the check
  // must pass.
  struct ListCase {
    const char* method;
    const char* input;
    const char* expected;  // the URL, or "!" and the error of both the check and the build
  };
  // The limit runs from 1 to 100 and may be text, so "+20" is sent as 20. A null limit is left
  // out, and so is true, which the check lets pass. A cursor and a starting_after that differ
  // after trimming are an error; equal ones pass and are both sent, so the parameter appears
  // twice. A blank cursor counts as absent, and the characters of starting_after are still checked
  // then. The flag for AI campaigns accepts " false " but refuses null, unlike the limit.
  const ListCase cases[] = {
      {"campaign_list", R"({"limit":100})", "https://api.instantly.ai/api/v2/campaigns?limit=100"},
      {"campaign_list", R"({"limit":" 7 ","status":"-99","exclude_status":"3"})",
       "https://api.instantly.ai/api/v2/campaigns?limit=7&status=-99&exclude_status=3"},
      {"campaign_list", R"({"limit":null,"status":null,"exclude_status":null})",
       "https://api.instantly.ai/api/v2/campaigns"},
      {"campaign_list", R"({"limit":true})", "https://api.instantly.ai/api/v2/campaigns"},
      {"campaign_list", R"({"limit":0})", "!limit"},
      {"campaign_list", R"({"limit":101})", "!limit"},
      {"campaign_list", R"({"limit":2.5})", "!limit"},
      {"campaign_list", R"({"limit":-1})", "!limit"},
      {"campaign_list", R"({"limit":""})", "!limit"},
      {"campaign_list", R"({"cursor":"a","starting_after":" b "})", "!starting_after"},
      {"campaign_list", R"({"cursor":" a-1_B ","starting_after":"a-1_B"})",
       "https://api.instantly.ai/api/v2/campaigns?starting_after=a-1_B&starting_after=a-1_B"},
      {"campaign_list", R"({"cursor":" ","starting_after":"a/b"})", "!starting_after"},
      {"campaign_list", R"({"starting_after":"a b"})", "!starting_after"},
      {"campaign_list", R"({"status":5})", "!status"},
      {"campaign_list", R"({"exclude_status":"x"})", "!exclude_status"},
      {"campaign_list", R"({"include_ai_sales_agent_campaigns":" false "})",
       "https://api.instantly.ai/api/v2/campaigns?include_ai_sales_agent_campaigns=false"},
      {"campaign_list", R"({"include_ai_sales_agent_campaigns":"yes"})", "!include_ai_sales_agent_campaigns"},
      {"campaign_list", R"({"include_ai_sales_agent_campaigns":1})", "!include_ai_sales_agent_campaigns"},
      {"campaign_list", R"({"include_ai_sales_agent_campaigns":null})", "!include_ai_sales_agent_campaigns"},
      // The first failure in the check's order: cursors, limit, cursor text, statuses.
      {"campaign_list", R"({"status":5,"limit":0,"starting_after":"a/b"})", "!limit"},
      // tag_list checks a "status" that it does not declare, and does not send it.
      {"tag_list", R"({"status":5})", "!status"},
      {"tag_list", R"({"status":"1","search":"a b&c"})",
       "https://api.instantly.ai/api/v2/custom-tags?search=a%20b%26c"},
      {"lead_lists_list", R"({"limit":"+20","cursor":"c1"})",
       "https://api.instantly.ai/api/v2/lead-lists?limit=20&starting_after=c1"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.input);
    const Value input = parse(c.input);
    const std::string expected = c.expected;
    EXPECT_EQ(checked(c.method, input), expected.starts_with('!') ? expected : "ok");
    EXPECT_EQ(built_url(c.method, input), expected);
    // A refused call gives its error in place of a URL, so there is no request whose body could be
    // looked at.
    if (!expected.starts_with('!')) {
      EXPECT_EQ(built_body(c.method, input), "no body");
    }
  }
}

// The id is trimmed before it goes into the path: " C-1 " becomes campaigns/C-1/activate. It
// travels in the URL alone, which is why the body tests expect "{}" for a lead_update with nothing
// but a lead_id.
TEST(InstantlyLists, PathIdsFillTheirPlaceholders) {
  EXPECT_EQ(built_url("campaign_activate", parse(R"({"campaign_id":" C-1 "})")),
            "https://api.instantly.ai/api/v2/campaigns/C-1/activate");
  EXPECT_EQ(built_url("lead_update", parse(R"({"lead_id":"L_1","first_name":"Ana"})")),
            "https://api.instantly.ai/api/v2/leads/L_1");
}

// An answer, its mapped result and the miss test on that result.
struct AnswerCase {
  // The result is the mapped answer as compact JSON, so the order of its fields is part of what is
  // tested.
  const char* method;
  const char* answer;
  const char* result;
  bool miss;
};

// For verify_email the status is the trimmed verification_status, or "unknown" when there is none.
// The answer's own status field is not used: "success" next to "verified" gives "verified". Just
// the exact word "pending" makes the result retryable, so "Pending" is neither retryable nor a
// miss. The original verification_status is kept beside it with its spaces. A null catch_all is
// kept, while an empty email and credits given as the text "5" are dropped.
TEST(InstantlyAnswers, ResultsAndMisses) {
  // List items are cut down to known fields, and an item that is no object still counts: an object
  // with two known fields, one with none and the text "c3" give returned 3 and two empty objects.
  // If items is not an array, the list is empty and a miss. For leads_bulk_add a blocklist_used of
  // true is dropped while "b1" is kept, and an upload count given as the text "3" is shown in the
  // result but still makes it a miss.
  const AnswerCase cases[] = {
      {"verify_email", "{}",
       R"({"provider":"instantly","operation":"verify_email","status":"unknown","retryable":false})", true},
      {"verify_email",
       R"({"catch_all":null,"credits_used":1,"credits":"5","email":"a@example.com","verification_status":" pending "})",
       R"({"provider":"instantly","operation":"verify_email","status":"pending","verification_status":" pending ",)"
       R"("retryable":true,"email":"a@example.com","credits_used":1,"catch_all":null})",
       true},
      {"verify_email", R"({"verification_status":"verified","catch_all":false,"credits":10,"status":"success"})",
       R"({"provider":"instantly","operation":"verify_email","status":"verified","verification_status":"verified",)"
       R"("retryable":false,"credits":10,"catch_all":false})",
       false},
      {"verify_email", R"({"verification_status":"Pending","email":""})",
       R"({"provider":"instantly","operation":"verify_email","status":"Pending","verification_status":"Pending",)"
       R"("retryable":false})",
       false},
      {"verify_email", "[1]",
       R"({"provider":"instantly","operation":"verify_email","status":"unknown","retryable":false})", true},

      {"campaign_list",
       R"({"next_starting_after":"c2","items":[{"x":1,"status":null,"name":"A","id":"c1"},{"x":2},"c3"]})",
       R"({"provider":"instantly","operation":"campaign_list","returned":3,)"
       R"("items":[{"id":"c1","name":"A"},{},{}],"next_starting_after":"c2"})",
       false},
      {"lead_find", "{}", R"({"provider":"instantly","operation":"lead_find","returned":0,"items":[]})", true},
      {"lead_find",
       R"({"items":[{"campaign":"c","email":"a@example.com","id":"l1","score":9}],"next_starting_after":""})",
       R"({"provider":"instantly","operation":"lead_find","returned":1,)"
       R"("items":[{"id":"l1","email":"a@example.com","campaign":"c"}]})",
       false},
      {"tag_list", R"({"items":[{"description":"d","label":"L","id":"t1"}]})",
       R"({"provider":"instantly","operation":"tag_list","returned":1,)"
       R"("items":[{"id":"t1","label":"L","description":"d"}]})",
       false},
      {"lead_lists_list", R"({"items":{"id":"x"}})",
       R"({"provider":"instantly","operation":"lead_lists_list","returned":0,"items":[]})", true},

      {"leads_bulk_add",
       R"({"in_blocklist":"1","blocklist_used":true,"total_sent":2,"leads_uploaded":0,"status":"success","skipped_count":""})",
       R"({"provider":"instantly","operation":"leads_bulk_add","status":"success","total_sent":2,)"
       R"("leads_uploaded":0,"in_blocklist":"1"})",
       true},
      {"leads_bulk_add",
       R"({"created_leads":[{"x":1,"email":"a@example.com","index":0,"id":"l1"},{"index":1}],"blocklist_used":"b1",
           "leads_uploaded":3,"status":1,"remaining_in_plan":97})",
       R"({"provider":"instantly","operation":"leads_bulk_add","status":1,"leads_uploaded":3,"remaining_in_plan":97,)"
       R"("blocklist_used":"b1","created_leads_returned":2,)"
       R"("created_leads":[{"id":"l1","index":0,"email":"a@example.com"},{"index":1}]})",
       false},
      {"leads_bulk_add", R"({"leads_uploaded":"3","created_leads":{}})",
       R"({"provider":"instantly","operation":"leads_bulk_add","leads_uploaded":"3"})", true},

      {"lead_update", R"({"email":"a@example.com","id":null})",
       R"({"provider":"instantly","operation":"lead_update","email":"a@example.com"})", true},
      {"lead_add_to_campaign", R"({"unlisted":1,"timestamp_created":"2026-01-05","campaign":"c1","id":"l1"})",
       R"({"provider":"instantly","operation":"lead_add_to_campaign","id":"l1","campaign":"c1",)"
       R"("timestamp_created":"2026-01-05"})",
       false},
      {"campaign_create",
       R"({"timestamp_updated":"u","timestamp_created":"t","status":0,"name":"N","id":"c1","sequences":[]})",
       R"({"provider":"instantly","operation":"campaign_create","id":"c1","name":"N","status":0,)"
       R"("timestamp_created":"t","timestamp_updated":"u"})",
       false},
      {"campaign_pause", R"({"status":2})", R"({"provider":"instantly","operation":"campaign_pause","status":2})",
       true},
      {"campaign_activate", R"("activated")", R"({"provider":"instantly","operation":"campaign_activate"})", true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.answer);
    auto result = instantly_provider().map_answer(c.method, 200, parse(c.answer));
    // The result is dereferenced below, so a failed mapping has to end the test here.
    ASSERT_TRUE(result);
    EXPECT_EQ(platform::json::write_compact(*result), c.result);
    // The miss test gets the mapped result, not the raw answer. For verify_email this matters,
    // because the status it reads is the one written by the mapping.
    EXPECT_EQ(instantly_provider().is_miss(c.method, *result), c.miss);
  }
}

// With 150 items, returned says 150 while items holds c0 to c99, so returned can be larger than
// the length of the list beside it.
TEST(InstantlyAnswers, ListsCountEveryItemAndKeepTheFirstHundred) {
  std::string items;
  for (int i = 0; i < 150; ++i) items += (i > 0 ? "," : "") + std::string(R"({"id":"c)") + std::to_string(i) + R"("})";
  auto result = instantly_provider().map_answer("campaign_list", 200, parse(R"({"items":[)" + items + "]}"));
  ASSERT_TRUE(result);
  EXPECT_EQ(platform::json::write_compact(*result->get("returned")), "150");
  const platform::json::Array* kept = result->get("items")->if_array();
  ASSERT_EQ(kept->size(), 100u);
  EXPECT_EQ(platform::json::write_compact(kept->back()), R"({"id":"c99"})");
}

// The miss test reads a count only when it is written as plain digits.
TEST(InstantlyAnswers, MissTestOnResults) {
  // Feeds results to the miss test directly, including some that the mapping tests do not produce.
  // The count 18446744073709551615 is the largest that fits in 64 bits and is a hit; one more does
  // not fit and is read as no count, hence a miss, as are 2.0, 2e0, -1 and the text "2". The bulk
  // add reads leads_uploaded and ignores returned. The other methods need an id that is not null,
  // so 0 passes and an email alone does not.
  const struct {
    const char* method;
    const char* result;
    bool miss;
  } cases[] = {
      {"lead_find", R"({"returned":2})", false},
      {"lead_find", R"({"returned":0})", true},
      {"lead_find", R"({"returned":"2"})", true},
      {"lead_find", R"({"returned":2.0})", true},
      {"lead_find", R"({"returned":2e0})", true},
      {"tag_list", R"({"returned":-1})", true},
      {"campaign_list", R"({"returned":18446744073709551615})", false},
      {"campaign_list", R"({"returned":18446744073709551616})", true},
      {"lead_lists_list", "[]", true},
      {"leads_bulk_add", R"({"leads_uploaded":3,"returned":0})", false},
      {"leads_bulk_add", R"({"returned":3})", true},
      {"verify_email", R"({"status":""})", false},
      {"verify_email", R"({"status":"invalid"})", false},
      {"verify_email", R"({"status":"pending"})", true},
      {"verify_email", R"({"status":"unknown"})", true},
      {"verify_email", R"({"status":1})", true},
      {"verify_email", "null", true},
      {"campaign_activate", R"({"id":"c1"})", false},
      {"campaign_activate", R"({"id":0})", false},
      {"campaign_activate", R"({"id":null})", true},
      {"lead_update", R"({"email":"a@example.com"})", true},
      {"campaign_create", R"(["c1"])", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.result);
    // Expectations do not end the test, so the remaining cases still run after one fails.
    EXPECT_EQ(instantly_provider().is_miss(c.method, parse(c.result)), c.miss);
  }
}

// A verification still pending is a temporary failure, whatever the status; any
// other answer is left to the status.
TEST(InstantlyAnswers, PendingVerificationIsAProviderUnavailable) {
  // The word is trimmed but must match in case: " pending " without a status and "pending" with
  // 400 both give provider_unavailable, where "Pending" with 429 stays rate_limited. A 404 with a
  // finished verification falls to the status and gives invalid_input.
  const struct {
    std::optional<std::uint16_t> status;
    const char* answer;  // none when null
    model::ErrorClass expected;
  } cases[] = {
      {std::nullopt, R"({"verification_status":" pending "})", model::ErrorClass::provider_unavailable},
      {400, R"({"verification_status":"pending"})", model::ErrorClass::provider_unavailable},
      {429, R"({"verification_status":"Pending"})", model::ErrorClass::rate_limited},
      {404, R"({"verification_status":"verified"})", model::ErrorClass::invalid_input},
      {401, nullptr, model::ErrorClass::auth_failed},
      {std::nullopt, nullptr, model::ErrorClass::provider_unavailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer != nullptr ? c.answer : "no answer");
    // Kept in a named variable because error_class takes a pointer, and the value must live until
    // the call returns. A case without an answer passes null.
    const std::optional<Value> answer = c.answer != nullptr ? std::optional<Value>(parse(c.answer)) : std::nullopt;
    EXPECT_EQ(instantly_provider().error_class(c.status, answer ? &*answer : nullptr), c.expected);
  }
}

// Method ids the module does not serve: the registry refuses them before any hook
// runs, so the hooks are asked directly.
TEST(InstantlyHooks, UnknownMethodIds) {
  // Has a campaign_id and an email but no id, and serves below as call input, as an answer and as
  // a result.
  const Value input = parse(R"({"campaign_id":"c1","email":"a@example.com"})");
  auto check = instantly::input_check("campaign_delete", input);
  ASSERT_FALSE(check);
  // The check and the body hook refuse an id they do not know, each with this text, instead of
  // letting it pass.
  EXPECT_EQ(error_text(check.error()), "!instantly operation");
  kit::HookOutcome<Value> body = instantly::request_body("campaign_delete", input);
  ASSERT_TRUE(body.failed());
  EXPECT_EQ(error_text(body.error()), "!instantly operation");
  // The answer hook does not fail on an unknown id; it reports that it has not handled the answer.
  EXPECT_FALSE(instantly::answer("campaign_delete", input).handled());
  // An unknown id falls under the rule for single records: a result with an id is no miss, and the
  // input above, which has none, is one.
  EXPECT_FALSE(instantly::answer_is_empty("campaign_delete", parse(R"({"id":"c1"})")));
  EXPECT_TRUE(instantly::answer_is_empty("campaign_delete", input));
}

}  // namespace
}  // namespace korvela::connectors
