// smartlead's answers through the registry: a provider answer mapped to the
// method's result object, and whether that result is a miss.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using testing::parse;

// One row of an answer table. expect_answers parses the answer, maps it for the method and
// compares the whole result, then asks whether that result counts as a miss. The texts are views,
// which is enough here because the tables are built from string literals that outlive the call.
struct AnswerCase {
  std::string_view name;
  std::string_view method;
  std::string_view answer;
  // The members after "provider" and "operation", as compact JSON text.
  std::string_view members;
  // The expected verdict on the mapped result, not on the raw answer. A result can carry members
  // and still be a miss, such as a refusal that maps to "success":false.
  bool miss;
};

// Runs each row in turn. The ASSERT inside returns from this helper on failure, so one answer that
// can't be mapped ends the rest of that table, while a failed EXPECT lets the next row run.
void expect_answers(const std::vector<AnswerCase>& cases) {
  const kit::ProviderIntegration& smartlead = kit::testing::builtin_provider("smartlead");
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + ": " + std::string(c.name));
    auto mapped = smartlead.map_answer(c.method, 200, parse(c.answer));
    ASSERT_TRUE(mapped.ok());
    // The raw literal ends with the opening quote of the operation value, and the closing quote is
    // added after the method name. The comma is added just when members follow, so a row with no
    // members expects {"provider":"smartlead","operation":"lead_lookup"} and stays valid JSON.
    std::string expected = R"({"provider":"smartlead","operation":")" + std::string(c.method) + "\"";
    if (!c.members.empty()) expected += "," + std::string(c.members);
    // Comparing compact text also fixes the member order and the way numbers are written, so 2.0
    // and 2 would not match.
    EXPECT_EQ(platform::json::write_compact(*mapped), expected + "}");
    EXPECT_EQ(smartlead.is_miss(c.method, *mapped), c.miss);
  }
}

TEST(SmartleadAnswers, Leads) {
  // A looked-up lead is a hit when an id or an address survives the mapping; empty texts and
  // mistyped members are dropped first, so {"id":true,...} ends as a miss. For lead_update, a true
  // ok or success adds "status":"updated", and an id alone is also a hit. For lead_remove, ok
  // fills in a missing success but never replaces a given one. lead_update_category ignores ok, so
  // a category_id without success is still a miss.
  expect_answers({
      {"a found lead", "lead_lookup",
       R"({"id":2345678901,"email":"ana@example.com","first_name":" Ana ","last_name":"Lima","company_name":"Example",
           "phone_number":"+1 555 0100","website":"https://example.com","location":"Lisbon",
           "linkedin_profile":"https://example.com/in/ana","company_url":"https://example.com/about",
           "custom_fields":{"seats":40},"is_unsubscribed":false,"created_at":"2026-01-01T00:00:00Z",
           "lead_campaign_data":[{"campaign_id":5}]})",
       R"("lead_id":2345678901,"email":"ana@example.com","first_name":" Ana ","last_name":"Lima",)"
       R"("company_name":"Example","phone_number":"+1 555 0100","website":"https://example.com","location":"Lisbon",)"
       R"("linkedin_profile":"https://example.com/in/ana","company_url":"https://example.com/about",)"
       R"("created_at":"2026-01-01T00:00:00Z","is_unsubscribed":false,"custom_fields":{"seats":40},)"
       R"("lead_campaign_data":[{"campaign_id":5}])",
       false},
      {"an id without an address", "lead_lookup", R"({"id":42,"email":""})", R"("lead_id":42)", false},
      {"an address without an id", "lead_lookup", R"({"id":"","email":"ana@example.com"})",
       R"("email":"ana@example.com")", false},
      {"mistyped members are left out", "lead_lookup",
       R"({"id":true,"custom_fields":"city","lead_campaign_data":{},"is_unsubscribed":"no","first_name":7})", "",
       true},
      {"custom fields as a list", "lead_lookup", R"({"email":"a@example.com","custom_fields":[1]})",
       R"("email":"a@example.com","custom_fields":[1])", false},
      {"nothing found", "lead_lookup", "null", "", true},
      {"ok stands for updated", "lead_update", R"({"ok":true,"message":"Lead updated"})",
       R"("message":"Lead updated","status":"updated")", false},
      {"success stands for updated", "lead_update", R"({"success":true,"id":8,"email":"ana@example.com"})",
       R"("lead_id":8,"email":"ana@example.com","success":true,"status":"updated")", false},
      {"a success text counts for nothing", "lead_update", R"({"success":"true"})", "", true},
      {"an id alone is a hit", "lead_update", R"({"success":"true","id":"8"})", R"("lead_id":"8")", false},
      {"a refusal", "lead_update", R"({"ok":false,"success":false})", R"("success":false)", true},
      {"ok stands for a missing success", "lead_remove", R"({"ok":false})", R"("success":false)", true},
      {"success wins over ok", "lead_remove", R"({"ok":false,"success":true,"message":"Deleted"})",
       R"("success":true,"message":"Deleted")", false},
      {"ok true", "lead_remove", R"({"ok":true})", R"("success":true)", false},
      {"an answer that is no object", "lead_remove", "[true]", "", true},
      {"a category set", "lead_update_category",
       R"({"success":true,"message":"Category updated","category_id":"4","pause_lead":false})",
       R"("success":true,"message":"Category updated","category_id":"4","pause_lead":false)", false},
      {"ok is no success here", "lead_update_category", R"({"ok":true,"category_id":4})", R"("category_id":4)",
       true},
  });
}

TEST(SmartleadAnswers, Lists) {
  // For campaigns and clients an empty list is a hit, because the list itself was found. A page of
  // leads is judged by content: it needs a lead or a positive total, so total 3 with no leads is a
  // hit and total 0 is a miss. A total of the wrong type is dropped and total_leads is not tried
  // in its place, whereas leads of the wrong type do fall back to data. A total of 2.0 is copied
  // as written but doesn't count as positive.
  expect_answers({
      {"a bare array", "campaign_list", R"([{"id":1,"name":"Spring"}])", R"("campaigns":[{"id":1,"name":"Spring"}])",
       false},
      {"an empty list is still a list", "campaign_list", R"({"campaigns":[]})", R"("campaigns":[])", false},
      {"campaigns that are no list", "campaign_list", R"({"campaigns":{"id":1}})", "", true},
      {"clients under data", "client_list", R"({"data":[]})", R"("clients":[])", false},
      {"clients as a bare array", "client_list", R"([{"id":2}])", R"("clients":[{"id":2}])", false},
      {"clients that are no list", "client_list", R"({"data":{"id":2},"clients":[]})", "", true},
      {"categories", "lead_category_list", R"({"data":[{"id":1,"name":"Interested"}]})",
       R"("categories":[{"id":1,"name":"Interested"}])", false},
      {"categories missing", "lead_category_list", "{}", "", true},
      {"leads and their total", "lead_status_in_campaign", R"({"total":"3","total_leads":3,"leads":[{"id":1}]})",
       R"("leads":[{"id":1}])", false},
      {"total leads are read when there is no total", "lead_status_in_campaign", R"({"total_leads":3,"data":[]})",
       R"("total":3,"leads":[])", false},
      {"a total of zero and no leads", "lead_status_in_campaign", R"({"total":0,"leads":[]})",
       R"("total":0,"leads":[])", true},
      {"a total written with a point", "lead_status_in_campaign", R"({"total":2.0,"leads":{},"data":[]})",
       R"("total":2.0,"leads":[])", true},
      {"a bare array is no page", "lead_status_in_campaign", R"([{"id":1}])", "", true},
  });
}

TEST(SmartleadAnswers, CampaignsAndAddedLeads) {
  // Members of a nested campaign win one by one over those at the top: id 5 beats 6, while name,
  // missing inside, comes from the top. A created campaign needs an id to be a hit. A status
  // change is a hit with a status text or a true success, even if the other says no. Added leads
  // need a positive whole added_count or a non-empty lead_ids, so 2.0 alone is a miss and a count
  // given as text is dropped.
  expect_answers({
      {"the nested campaign first", "campaign_create",
       R"({"id":6,"name":"Top","campaign":{"id":5,"status":"DRAFTED"},"created_at":"2026-01-01"})",
       R"("campaign_id":5,"status":"DRAFTED","name":"Top","created_at":"2026-01-01")", false},
      {"a nested campaign that is no object", "campaign_create", R"({"campaign":"5","id":"6","status":""})",
       R"("campaign_id":"6")", false},
      {"no campaign", "campaign_create", R"({"ok":true,"name":"Spring"})", R"("name":"Spring")", true},
      {"a status is a hit even when refused", "campaign_set_status",
       R"({"status":"PAUSED","success":false,"message":"No","campaign":{"id":9,"status":"ACTIVE"}})",
       R"("campaign_id":9,"status":"ACTIVE","success":false,"message":"No")", false},
      {"success alone", "campaign_set_status", R"({"success":true})", R"("success":true)", false},
      {"a refusal without a status", "campaign_set_status", R"({"success":false})", R"("success":false)", true},
      {"counts and ids", "leads_add_to_campaign",
       R"({"success":true,"added_count":3,"skipped_count":1,"lead_ids":[11,12,13]})",
       R"("success":true,"added_count":3,"skipped_count":1,"lead_ids":[11,12,13])", false},
      {"none added", "leads_add_to_campaign", R"({"added_count":0,"lead_ids":[]})",
       R"("added_count":0,"lead_ids":[])", true},
      {"none counted but an id given", "leads_add_to_campaign", R"({"added_count":0,"lead_ids":[11]})",
       R"("added_count":0,"lead_ids":[11])", false},
      {"a count written with a point", "leads_add_to_campaign", R"({"added_count":2.0})", R"("added_count":2.0)",
       true},
      {"a count as a text", "lead_add_to_campaign", R"({"added_count":"1","skipped_count":0})",
       R"("skipped_count":0)", true},
      {"one added", "lead_add_to_campaign", R"({"added_count":1})", R"("added_count":1)", false},
  });
}

// For a method id the provider doesn't declare, mapping fails with an error, yet is_miss still
// answers: a default-built Value is a miss and an empty object is not. A declared method is
// stricter, since lead_category_list maps {} to a miss.
TEST(SmartleadAnswers, MethodOutsideTheDeclarationKeepsTheGenericRules) {
  const kit::ProviderIntegration& smartlead = kit::testing::builtin_provider("smartlead");
  auto mapped = smartlead.map_answer("campaign_delete", 200, parse("{}"));
  ASSERT_FALSE(mapped.ok());
  EXPECT_EQ(mapped.error(), catalog::IntegrationError::bad_value("integration method"));
  EXPECT_TRUE(smartlead.is_miss("campaign_delete", Value()));
  EXPECT_FALSE(smartlead.is_miss("campaign_delete", parse("{}")));
}

}  // namespace
}  // namespace korvela::connectors
