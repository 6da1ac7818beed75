// What the outreach providers' hooks rely on in their built-in files: the order
// of emailbison's query fields, instantly's schedule input with its time zones,
// and smartlead's methods, inputs and results one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/tests/builtin_files.h"
#include "platform/json/pointer.h"
#include "platform/text/decimal.h"

namespace korvela::catalog {
namespace {

namespace json = platform::json;
using builtin::describe_field;
using builtin::describe_rule;
using builtin::expect_aspect;
using builtin::in_quotes;
using builtin::joined;

const MethodDeclaration* find_declared(const ConnectorDeclaration& declaration, std::string_view id) {
  auto found = std::find_if(declaration.methods.begin(), declaration.methods.end(),
                            [id](const MethodDeclaration& method) { return method.id == id; });
  return found == declaration.methods.end() ? nullptr : &*found;
}

const IntegrationMethod* find_method(const ConnectorDeclaration& declaration, std::string_view id) {
  const std::vector<IntegrationMethod>& methods = declaration.catalog.methods;
  auto found = std::find_if(methods.begin(), methods.end(), [id](const IntegrationMethod& method) { return method.id == id; });
  return found == methods.end() ? nullptr : &*found;
}

const IntegrationInput* find_input(const std::vector<IntegrationInput>& inputs, std::string_view key) {
  auto found = std::find_if(inputs.begin(), inputs.end(), [key](const IntegrationInput& input) { return input.key == key; });
  return found == inputs.end() ? nullptr : &*found;
}

// The input check of the list methods walks their query fields in declared order
// and leaves the paging input to the import.
struct QueryRow {
  std::string_view method;
  std::string_view checked;
  std::string_view paging;
};

constexpr QueryRow kEmailbisonQueries[] = {
    {"campaign_list", "search, status, pagination_type", "cursor"},
    {"lead_list", "search, pagination_type", "cursor"},
    {"sender_list", "search, status, pagination_type", "cursor"},
    {"reply_list", "search, status, folder, read, campaign_id, sender_email_id, lead_id, pagination_type", "cursor"},
    {"custom_variables_list", "none", "page"},
    {"reply_template_list", "search", "page"},
};

TEST(OutreachDeclarations, EmailbisonQueryFieldsStandInTheOrderTheInputCheckWalks) {
  constexpr std::string_view provider = "emailbison";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  ASSERT_TRUE(declaration);
  for (const MethodDeclaration& method : declaration->methods) {
    SCOPED_TRACE(method.id);
    std::vector<std::string> checked;
    std::vector<std::string> paging;
    for (const RequestField& field : method.fields) {
      if (field.place != model::PlaceFile::query) continue;
      (field.input == "cursor" || field.input == "page" ? paging : checked).push_back(field.input);
    }
    auto row = std::find_if(std::begin(kEmailbisonQueries), std::end(kEmailbisonQueries),
                            [&](const QueryRow& query) { return query.method == method.id; });
    std::string expected = row == std::end(kEmailbisonQueries)
                               ? "none; paging none"
                               : std::string(row->checked) + "; paging " + std::string(row->paging);
    expect_aspect(provider, "query fields of " + method.id, expected, joined(checked) + "; paging " + joined(paging));
  }
}

// The provider's own list of time zones, in its order.
constexpr std::string_view kInstantlyTimeZones[] = {
    "Etc/GMT+12", "Etc/GMT+11", "Etc/GMT+10", "America/Anchorage", "America/Dawson", "America/Creston",
    "America/Chihuahua", "America/Boise", "America/Belize", "America/Chicago", "America/Bahia_Banderas",
    "America/Regina", "America/Bogota", "America/Detroit", "America/Indiana/Marengo", "America/Caracas",
    "America/Asuncion", "America/Glace_Bay", "America/Campo_Grande", "America/Anguilla", "America/Santiago",
    "America/St_Johns", "America/Sao_Paulo", "America/Argentina/La_Rioja", "America/Araguaina", "America/Godthab",
    "America/Montevideo", "America/Bahia", "America/Noronha", "America/Scoresbysund", "Atlantic/Cape_Verde",
    "Africa/Casablanca", "America/Danmarkshavn", "Europe/Isle_of_Man", "Atlantic/Canary", "Africa/Abidjan",
    "Arctic/Longyearbyen", "Europe/Belgrade", "Africa/Ceuta", "Europe/Sarajevo", "Africa/Algiers",
    "Africa/Windhoek", "Asia/Nicosia", "Asia/Beirut", "Africa/Cairo", "Asia/Damascus", "Europe/Bucharest",
    "Africa/Blantyre", "Europe/Helsinki", "Europe/Istanbul", "Asia/Jerusalem", "Africa/Tripoli", "Asia/Amman",
    "Asia/Baghdad", "Europe/Kaliningrad", "Asia/Aden", "Africa/Addis_Ababa", "Europe/Kirov", "Europe/Astrakhan",
    "Asia/Tehran", "Asia/Dubai", "Asia/Baku", "Indian/Mahe", "Asia/Tbilisi", "Asia/Yerevan", "Asia/Kabul",
    "Antarctica/Mawson", "Asia/Yekaterinburg", "Asia/Karachi", "Asia/Kolkata", "Asia/Colombo", "Asia/Kathmandu",
    "Antarctica/Vostok", "Asia/Dhaka", "Asia/Rangoon", "Antarctica/Davis", "Asia/Novokuznetsk", "Asia/Hong_Kong",
    "Asia/Krasnoyarsk", "Asia/Brunei", "Australia/Perth", "Asia/Taipei", "Asia/Choibalsan", "Asia/Irkutsk",
    "Asia/Dili", "Asia/Pyongyang", "Australia/Adelaide", "Australia/Darwin", "Australia/Brisbane",
    "Australia/Melbourne", "Antarctica/DumontDUrville", "Australia/Currie", "Asia/Chita", "Antarctica/Macquarie",
    "Asia/Sakhalin", "Pacific/Auckland", "Etc/GMT-12", "Pacific/Fiji", "Asia/Anadyr", "Asia/Kamchatka",
    "Etc/GMT-13", "Pacific/Apia",
};

// The schedule input of campaign_create, child by child: the body builder reads
// exactly these members.
struct InputShapeRow {
  std::string_view path;  // keys from the method's inputs, through the children
  std::string_view shape;
};

constexpr InputShapeRow kScheduleShape[] = {
    {"campaign_schedule", "object, required"},
    {"campaign_schedule/start_date", "string, format date"},
    {"campaign_schedule/end_date", "string, format date"},
    {"campaign_schedule/schedules", "array, required"},
    {"campaign_schedule/schedules/name", "string, required"},
    {"campaign_schedule/schedules/timing", "object, required"},
    {"campaign_schedule/schedules/timing/from", "string, required, format hh:mm"},
    {"campaign_schedule/schedules/timing/to", "string, required, format hh:mm"},
    {"campaign_schedule/schedules/days", "object, required"},
    {"campaign_schedule/schedules/days/0", "boolean"},
    {"campaign_schedule/schedules/days/1", "boolean"},
    {"campaign_schedule/schedules/days/2", "boolean"},
    {"campaign_schedule/schedules/days/3", "boolean"},
    {"campaign_schedule/schedules/days/4", "boolean"},
    {"campaign_schedule/schedules/days/5", "boolean"},
    {"campaign_schedule/schedules/days/6", "boolean"},
    {"campaign_schedule/schedules/timezone", "enum, required"},
};

const IntegrationInput* input_at(const std::vector<IntegrationInput>& inputs, std::string_view path) {
  const std::vector<IntegrationInput>* level = &inputs;
  const IntegrationInput* input = nullptr;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    input = find_input(*level, path.substr(0, slash));
    if (input == nullptr) return nullptr;
    level = &input->children;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return input;
}

std::string describe_shape(const IntegrationInput& input) {
  std::string out(model::name_of(input.type));
  if (input.required) out += ", required";
  if (input.format) out += ", format " + *input.format;
  return out;
}

TEST(OutreachDeclarations, InstantlyScheduleInputHoldsTheProvidersTimeZones) {
  constexpr std::string_view provider = "instantly";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  ASSERT_TRUE(declaration);
  const IntegrationMethod* method = find_method(*declaration, "campaign_create");
  ASSERT_NE(method, nullptr);
  for (const InputShapeRow& row : kScheduleShape) {
    const IntegrationInput* input = input_at(method->inputs, row.path);
    expect_aspect(provider, "input " + std::string(row.path), row.shape,
                  input != nullptr ? describe_shape(*input) : "missing");
  }
  const IntegrationInput* timezone = input_at(method->inputs, "campaign_schedule/schedules/timezone");
  ASSERT_NE(timezone, nullptr);
  const std::vector<std::string> expected(std::begin(kInstantlyTimeZones), std::end(kInstantlyTimeZones));
  expect_aspect(provider, "time zone choices", joined(expected), joined(timezone->choices));
}

constexpr std::string_view kNoneText = "none";

// Smartlead's methods as its hooks and the generic runtime expect them. Fields
// are written as `describe_field` writes them, inputs as `describe_input` does.
struct SmartleadMethodRow {
  std::string_view id;
  std::string_view label;
  std::string_view description;
  std::string_view fields;
  std::string_view result;
  std::string_view success;
  std::string_view output_fields;
  std::string_view inputs;
};

// Parts that recur in the inputs, named in braces.
struct InputsPart {
  std::string_view name;
  std::string_view inputs;
};

constexpr InputsPart kInputsParts[] = {
    {"{lead}",
     "email (email, required); first_name (string); last_name (string); company_name (string); "
     "phone_number (string); website (url); location (string); linkedin_profile (url); company_url (url); "
     "custom_fields (object)"},
    {"{ignore}",
     "ignore_global_block_list (boolean); ignore_unsubscribe_list (boolean); "
     "ignore_duplicate_leads_in_other_campaign (boolean); ignore_community_bounce_list (boolean)"},
    {"{campaign}", "campaign_id (integer, required, object campaigns)"},
    {"{lead_id}", "lead_id (integer, required, row value)"},
};

std::string expand_inputs(std::string_view inputs) {
  std::string out(inputs);
  for (const InputsPart& part : kInputsParts) {
    for (std::size_t at = out.find(part.name); at != std::string::npos; at = out.find(part.name, at)) {
      out.replace(at, part.name.size(), part.inputs);
    }
  }
  return out;
}

constexpr SmartleadMethodRow kSmartleadMethods[] = {
    {"lead_lookup", "Lead Lookup", "Look up a lead across all campaigns by email address.", "email in query (text)",
     kNoneText, kNoneText,
     "lead_id, email, first_name, last_name, company_name, phone_number, website, location, linkedin_profile, "
     "company_url, custom_fields, is_unsubscribed, created_at, lead_campaign_data",
     "email (email, required)"},
    {"lead_status_in_campaign", "Campaign Leads", "List a campaign's leads with offset/limit (limit max 100).",
     "campaign_id in path (id); offset in query (integer); limit in query (integer); status in query (text); "
     "email_status in query as \"emailStatus\" (text); lead_category_id in query (id); created_at_gt in query "
     "(text); last_sent_time_gt in query (text); event_time_gt in query (text)",
     kNoneText, kNoneText, "total, leads",
     "{campaign}; offset (integer); limit (integer); "
     "status (enum: STARTED, INPROGRESS, COMPLETED, PAUSED, STOPPED); "
     "email_status (enum: is_opened, is_clicked, is_bounced, is_replied, is_unsubscribed, is_spam, is_accepted, "
     "not_replied, is_sender_bounced); lead_category_id (integer, object lead_categories); "
     "created_at_gt (string, format date-time, label \"Created after\"); "
     "last_sent_time_gt (string, format date-time, label \"Last sent after\"); "
     "event_time_gt (string, format date-time, label \"Event after\")"},
    {"campaign_list", "List Campaigns", "List all campaigns in the connected Smartlead account.",
     "client_id in query (integer); include_tags in query (bool)", kNoneText, "found, \"Listed campaigns\"",
     "campaigns", "client_id (integer, object clients); include_tags (boolean)"},
    {"campaign_create", "Create Campaign", "Create a Smartlead campaign.", kNoneText, kNoneText,
     "created, \"Created campaign\"", "campaign_id, name, created_at",
     "name (string, required); client_id (integer, object clients)"},
    {"campaign_set_status", "Set Campaign Status",
     "Start (START) or pause (PAUSED) a campaign; STOPPED is out of slice.", "campaign_id in path (id)",
     "campaign_set_status", "updated, \"Updated campaign status\"", "campaign_id, status, success, message",
     "{campaign}; status (enum, required: START, PAUSED)"},
    {"leads_add_to_campaign", "Add Leads to Campaign", "Add up to 400 leads to a campaign in one request.",
     "campaign_id in path (id)", "leads_add", "created, \"Leads added: {/added_count}\"",
     "added_count, skipped_count, lead_ids",
     "{campaign}; lead_list (array, required: {lead}); {ignore}; return_lead_ids (boolean); "
     "lead_list_ids (array, row value); type (string)"},
    {"lead_add_to_campaign", "Add to Campaign", "Add the row's lead to a campaign.", "campaign_id in path (id)",
     "leads_add", "created, \"Added to campaign\"", "added_count, skipped_count",
     "{campaign}; {lead}; {ignore}"},
    {"lead_update", "Update Lead", "Update a lead's contact fields within a campaign.",
     "campaign_id in path (id); lead_id in path (id)", kNoneText, "updated, \"Updated lead\"",
     "status, success, message", "{campaign}; {lead_id}; {lead}"},
    {"lead_update_category", "Update Lead Category",
     "Assign a category to a lead (null removes it) and optionally pause it.",
     "campaign_id in path (id); lead_id in path (id)", "lead_update_category", "updated, \"Updated lead category\"",
     "success, message",
     "{campaign}; {lead_id}; category_id (integer, object lead_categories); pause_lead (boolean)"},
    {"lead_remove", "Remove Lead from Campaign", "Remove a lead from a campaign.",
     "campaign_id in path (id); lead_id in path (id)", "lead_remove", "removed, \"Removed lead\"",
     "success, message", "{campaign}; {lead_id}"},
    {"client_list", "List Clients", "List the white-label clients (sub-accounts) of the account.", kNoneText,
     kNoneText, "found, \"Listed clients\"", "clients", kNoneText},
    {"lead_category_list", "List Lead Categories", "List the global and custom lead categories.", kNoneText,
     kNoneText, "found, \"Listed lead categories\"", "categories", kNoneText},
};

// Labels are given only where the input's key does not say enough; the others
// are not compared.
std::string describe_input(const IntegrationInput& input, bool with_label) {
  std::string out = input.key + " (" + std::string(model::name_of(input.type));
  if (input.required) out += ", required";
  if (std::holds_alternative<InputSource::RowValue>(input.source.form)) out += ", row value";
  if (const auto* object = std::get_if<InputSource::Object>(&input.source.form)) out += ", object " + object->name;
  if (input.format) out += ", format " + *input.format;
  if (with_label && input.label) out += ", label " + in_quotes(*input.label);
  if (!input.choices.empty()) out += ": " + joined(input.choices);
  std::vector<std::string> children;
  for (const IntegrationInput& child : input.children) children.push_back(describe_input(child, false));
  if (!children.empty()) out += ": " + joined(children, "; ");
  return out + ")";
}

std::vector<std::string> describe_inputs(const std::vector<IntegrationInput>& inputs) {
  std::vector<std::string> out;
  for (const IntegrationInput& input : inputs) out.push_back(describe_input(input, input.format.has_value()));
  return out;
}

std::string describe_success(const std::optional<MethodSuccess>& success) {
  if (!success) return std::string(kNoneText);
  return std::string(model::name_of(success->outcome)) + ", " + in_quotes(success->text);
}

std::string raw_text(const json::Value& file, const std::string& pointer) {
  const json::Value* value = json::resolve_pointer(file, pointer);
  return value != nullptr && value->is_string() ? *value->if_string() : std::string(kNoneText);
}

TEST(OutreachDeclarations, SmartleadMethodsAreTheOnesItsHooksServe) {
  constexpr std::string_view provider = "smartlead";
  std::string text = builtin::file_text(provider);
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(text);
  std::optional<json::Value> file = builtin::raw_file(text);
  ASSERT_TRUE(declaration && file);
  const std::vector<IntegrationMethod>& methods = declaration->catalog.methods;
  for (std::size_t i = 0; i < methods.size(); ++i) {
    const IntegrationMethod& method = methods[i];
    SCOPED_TRACE(method.id);
    auto row = std::find_if(std::begin(kSmartleadMethods), std::end(kSmartleadMethods),
                            [&](const SmartleadMethodRow& expected) { return expected.id == method.id; });
    if (row == std::end(kSmartleadMethods)) continue;  // the catalog row's test reports an id out of place
    const std::string aspect = "method " + method.id + " ";
    expect_aspect(provider, aspect + "label", row->label, method.label);
    expect_aspect(provider, aspect + "description", row->description, method.description);
    const MethodDeclaration* declared = find_declared(*declaration, method.id);
    std::vector<std::string> fields;
    if (declared != nullptr) {
      for (const RequestField& field : declared->fields) fields.push_back(describe_field(field));
    }
    expect_aspect(provider, aspect + "fields", row->fields, joined(fields, "; "));
    expect_aspect(provider, aspect + "result", row->result,
                  raw_text(*file, "/methods/" + platform::text::decimal(std::uint64_t{i}) + "/result"));
    expect_aspect(provider, aspect + "success", row->success, describe_success(method.success));
    expect_aspect(provider, aspect + "output fields", row->output_fields, joined(method.output_fields));
    expect_aspect(provider, aspect + "inputs", expand_inputs(row->inputs), joined(describe_inputs(method.inputs), "; "));
  }
}

// Every result is an action that takes its value from one answer member and
// bills nothing.
struct SmartleadResultRow {
  std::string_view name;
  std::string_view value_from;
  std::string_view rules;
};

constexpr SmartleadResultRow kSmartleadResults[] = {
    {"campaign_set_status", "/campaign_id", "/success is false: rejected, not billable; / any: updated, not billable"},
    {"lead_update_category", "/category_id",
     "/success is false: rejected, not billable; / any: updated, not billable"},
    {"lead_remove", "/message", "/success is false: rejected, not billable; / any: removed, not billable"},
    {"leads_add", "/added_count",
     "/success is false: rejected, not billable; /added_count zero: already_exists, not billable; "
     "/ any: created, not billable"},
};

TEST(OutreachDeclarations, SmartleadResultsClassifyTheActionAnswers) {
  constexpr std::string_view provider = "smartlead";
  std::string text = builtin::file_text(provider);
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(text);
  std::optional<json::Value> file = builtin::raw_file(text);
  ASSERT_TRUE(declaration && file);
  const json::Value* results = file->get("results");
  ASSERT_TRUE(results != nullptr && results->is_object());
  std::vector<std::string> expected_names;
  for (const SmartleadResultRow& row : kSmartleadResults) expected_names.emplace_back(row.name);
  std::vector<std::string> names;
  for (const auto& member : *results->if_object()) names.push_back(member.key);
  std::sort(expected_names.begin(), expected_names.end());
  std::sort(names.begin(), names.end());
  expect_aspect(provider, "result names", joined(expected_names), joined(names));

  // The checked records reach a named result only through the methods that name it.
  for (const SmartleadResultRow& row : kSmartleadResults) {
    SCOPED_TRACE(row.name);
    const IntegrationResult* result = nullptr;
    for (std::size_t i = 0; i < declaration->catalog.methods.size(); ++i) {
      if (raw_text(*file, "/methods/" + platform::text::decimal(std::uint64_t{i}) + "/result") == row.name) {
        result = declaration->catalog.methods[i].result.get();
      }
    }
    if (result == nullptr) continue;  // no method names it: the method table reports that
    const std::string aspect = "result " + std::string(row.name) + " ";
    expect_aspect(provider, aspect + "capability", "action", model::name_of(result->capability));
    std::vector<std::string> fields;
    for (const auto& [to, from] : result->fields) fields.push_back(to + " from " + from);
    expect_aspect(provider, aspect + "fields", "value from " + std::string(row.value_from), joined(fields));
    std::vector<std::string> rules;
    for (const ResultRule& rule : result->rules) rules.push_back(describe_rule(rule));
    expect_aspect(provider, aspect + "rules", row.rules, joined(rules, "; "));
  }
}

}  // namespace
}  // namespace korvela::catalog
