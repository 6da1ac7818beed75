// What the outreach providers' hooks rely on in their built-in files: the order
// of emailbison's query fields, instantly's schedule input with its time zones,
// and smartlead's methods, inputs and results one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// Looks up the request side of a method: the fields, outputs and `within` that the tests below
// compare. The pointer leads into `declaration.methods`, so it holds only while that declaration
// lives and its vector is left alone. An unknown id gives nullptr, and of two equal ids the first
// is taken.
const MethodDeclaration* find_declared(const ConnectorDeclaration& declaration, std::string_view id) {
  auto found = std::find_if(declaration.methods.begin(), declaration.methods.end(),
                            [id](const MethodDeclaration& method) { return method.id == id; });
  return found == declaration.methods.end() ? nullptr : &*found;
}

// The same search over `declaration.catalog.methods`, where label, inputs, success and result
// live. An id can be present in one list and absent from the other, so a test that needs both
// sides has to look up and check both pointers.
const IntegrationMethod* find_method(const ConnectorDeclaration& declaration, std::string_view id) {
  const std::vector<IntegrationMethod>& methods = declaration.catalog.methods;
  auto found = std::find_if(methods.begin(), methods.end(),
                            [id](const IntegrationMethod& method) { return method.id == id; });
  return found == methods.end() ? nullptr : &*found;
}

// Searches a single level by exact key and never enters `children`. `input_at` calls it once per
// path segment to get deeper, which is why a nested key such as `timing` is not found from a
// method's top-level inputs.
const IntegrationInput* find_input(const std::vector<IntegrationInput>& inputs, std::string_view key) {
  auto found = std::find_if(inputs.begin(), inputs.end(),
                            [key](const IntegrationInput& input) { return input.key == key; });
  return found == inputs.end() ? nullptr : &*found;
}

// The input check of the list methods walks their query fields in declared order
// and leaves the paging input to the import.
struct QueryRow {
  std::string_view method;
  // Inputs of the query fields other than the paging ones, comma separated in declared order. An
  // empty list is written "none".
  std::string_view checked;
  // The `cursor` or `page` input, kept apart so that its position among the other query fields
  // does not matter.
  std::string_view paging;
};

// Holds just the methods that have query fields. A method without a row is expected to have none
// at all, so giving a method its first query field also means adding a row here.
constexpr QueryRow kEmailbisonQueries[] = {
    {"campaign_list", "search, status, pagination_type", "cursor"},
    {"lead_list", "search, pagination_type", "cursor"},
    {"sender_list", "search, status, pagination_type", "cursor"},
    {"reply_list", "search, status, folder, read, campaign_id, sender_email_id, lead_id, pagination_type", "cursor"},
    {"custom_variables_list", "none", "page"},
    {"reply_template_list", "search", "page"},
};

// Starts from the declared methods rather than the table, so a query field that turns up on an
// unlisted method is compared too. Each method's query fields are split into checked and paging
// inputs, and both lists are then compared as one text.
TEST(OutreachDeclarations, EmailbisonQueryFieldsStandInTheOrderTheInputCheckWalks) {
  constexpr std::string_view provider = "emailbison";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  // Stops the test here, because the loop below dereferences the optional.
  ASSERT_TRUE(declaration);
  for (const MethodDeclaration& method : declaration->methods) {
    SCOPED_TRACE(method.id);
    std::vector<std::string> checked;
    std::vector<std::string> paging;
    // Declared order survives within each list. Fields search, cursor, status, for example, give
    // checked "search, status" and paging "cursor"; swapping search and status would change the
    // text, while moving cursor would not.
    for (const RequestField& field : method.fields) {
      // Path and body fields take no part, so a method whose fields all lie there ends with two
      // empty lists and has to match "none; paging none".
      if (field.place != model::PlaceFile::query) continue;
      (field.input == "cursor" || field.input == "page" ? paging : checked).push_back(field.input);
    }
    // Rows are found by id, so the table's own order carries no meaning; only the order inside a
    // row's `checked` text does.
    auto row = std::find_if(std::begin(kEmailbisonQueries), std::end(kEmailbisonQueries),
                            [&](const QueryRow& query) { return query.method == method.id; });
    // For lead_list this builds "search, pagination_type; paging cursor". The fallback spells out
    // both empty halves, because the actual side below is put together in the same two halves.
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
  // Written the way `describe_shape` writes it: type, then "required", then the format, with
  // absent parts left out.
  std::string_view shape;
};

// Parents have rows of their own next to their children, so a parent that loses its "required" is
// noticed even when its children are unchanged. The seven days are optional booleans under a
// required object. The time zone's choices are not part of a shape and are compared on their own.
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

// Follows a slash-separated path down the `children` lists. "campaign_schedule/schedules/name"
// takes three rounds: the first finds campaign_schedule and leaves "schedules/name", the second
// leaves "name", and the third finds no slash and empties the path. An empty path returns nullptr,
// as no round runs. The result points into the given inputs and lasts as long as they do.
const IntegrationInput* input_at(const std::vector<IntegrationInput>& inputs, std::string_view path) {
  // A pointer and not a reference, since it is moved to a deeper list on each round.
  const std::vector<IntegrationInput>* level = &inputs;
  const IntegrationInput* input = nullptr;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    // On the last segment `slash` is npos, and `substr(0, npos)` takes the whole remainder, so the
    // last key needs no case of its own.
    input = find_input(*level, path.substr(0, slash));
    // Has to come before the next line, which reads the children of the input just found.
    if (input == nullptr) return nullptr;
    // Array and object inputs are walked alike: the children of an array input stand directly
    // below it, which is why the paths have no index segment between `schedules` and `name`.
    level = &input->children;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return input;
}

// A shorter form than `describe_input`: no key, source, choices or children. A required string
// with the format hh:mm reads "string, required, format hh:mm"; an optional boolean reads just
// "boolean".
std::string describe_shape(const IntegrationInput& input) {
  std::string out(model::name_of(input.type));
  if (input.required) out += ", required";
  if (input.format) out += ", format " + *input.format;
  return out;
}

// Checks the tree in two passes: first the shape at each path in the table, then the full list of
// choices at the one path that has it.
TEST(OutreachDeclarations, InstantlyScheduleInputHoldsTheProvidersTimeZones) {
  constexpr std::string_view provider = "instantly";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  ASSERT_TRUE(declaration);
  const IntegrationMethod* method = find_method(*declaration, "campaign_create");
  ASSERT_NE(method, nullptr);
  for (const InputShapeRow& row : kScheduleShape) {
    const IntegrationInput* input = input_at(method->inputs, row.path);
    // A path that leads nowhere is compared as "missing" instead of ending the test. When a parent
    // is gone, its own row and the rows below it all read "missing", so the topmost such row is
    // the one to look at.
    expect_aspect(provider, "input " + std::string(row.path), row.shape,
                  input != nullptr ? describe_shape(*input) : "missing");
  }
  const IntegrationInput* timezone = input_at(method->inputs, "campaign_schedule/schedules/timezone");
  // The table's last row has compared this same path already, but without stopping the test, so
  // the pointer still has to be checked before its choices are read.
  ASSERT_NE(timezone, nullptr);
  // Copied into strings so that both sides go through `joined`. The comparison covers order as
  // well as content: two zones that trade places make the texts differ.
  const std::vector<std::string> expected(std::begin(kInstantlyTimeZones), std::end(kInstantlyTimeZones));
  expect_aspect(provider, "time zone choices", joined(expected), joined(timezone->choices));
}

// Stands for an absent value in the tables and in the describing functions alike. It also has to
// agree with what `joined` gives for an empty list, since rows such as client_list's inputs are
// compared with that.
constexpr std::string_view kNoneText = "none";

// Smartlead's methods as its hooks and the generic runtime expect them. Fields
// are written as `describe_field` writes them, inputs as `describe_input` does.
struct SmartleadMethodRow {
  std::string_view id;
  std::string_view label;
  std::string_view description;
  // The request fields in declared order, separated by "; ". A field whose name on the wire
  // differs from its input carries an "as" part, like email_status, which is sent as
  // "emailStatus".
  std::string_view fields;
  // The name found under the method's `result` member in the raw file, not the result's content;
  // `kSmartleadResults` describes that.
  std::string_view result;
  // Outcome and quoted text, as `describe_success` writes them.
  std::string_view success;
  std::string_view output_fields;
  // May use the braced names of `kSmartleadInputsParts`, which `expand_inputs` replaces before the
  // comparison.
  std::string_view inputs;
};

// Parts that recur in a table of inputs, named in braces.
struct InputsPart {
  // Includes the braces, and the closing one matters: it keeps "{lead}" from matching inside
  // "{lead_id}". The name must not be empty, because `expand_inputs` would find an empty name
  // again at the same place without end.
  std::string_view name;
  // An owned string and not a view, because `instantly_inputs_parts` puts some of these texts
  // together at run time and nothing else would keep them alive.
  std::string inputs;
};

// Applies the parts one after another over the whole text, so a part may contain the name of a
// later part but not of an earlier one, which would stay in the text unexpanded. With the
// smartlead parts, "{campaign}; {lead_id}" becomes "campaign_id (integer, required, object
// campaigns); lead_id (integer, required, row value)".
std::string expand_inputs(std::string_view inputs, const std::vector<InputsPart>& parts) {
  std::string out(inputs);
  for (const InputsPart& part : parts) {
    // The search goes on from the start of the inserted text, not from behind it. A part whose
    // text contains its own name would therefore be expanded without end.
    for (std::size_t at = out.find(part.name); at != std::string::npos; at = out.find(part.name, at)) {
      out.replace(at, part.name.size(), part.inputs);
    }
  }
  return out;
}

// {lead} serves at two depths: as top-level inputs of lead_add_to_campaign and lead_update, and as
// the children of `lead_list` in leads_add_to_campaign. A change to it alters what is expected of
// all three methods.
const std::vector<InputsPart> kSmartleadInputsParts = {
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

// Rows are matched by id, so their order is free. Braces mean something to `expand_inputs` only in
// the inputs column: "{/added_count}" in a success text is part of the declared text and is
// compared as it stands. The result name leads_add is shared by two methods.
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

// "<key> (<type>[, required][, row value][, object <name>][, format <format>]
// [, default <JSON>][, label "<label>"][: <choices or children>])". Labels are
// compared only for the keys named, where the key alone does not say enough;
// defaults only where asked for.
struct InputView {
  // Keys and not paths: the view is handed down to the children unchanged, so a key named here is
  // matched at whatever depth it occurs.
  std::vector<std::string_view> labelled;
  // Off for smartlead and on for instantly, whose table spells out the default of `delay_unit`.
  // While it is off, a declared default leaves no trace in the text.
  bool defaults = false;
};

// Writes one input and, by calling itself, the whole tree below it. The parts come in a fixed
// order that the tables have to follow. An object `timing` with one child reads "timing (object,
// required: from (string, required, format hh:mm))".
std::string describe_input(const IntegrationInput& input, const InputView& view) {
  std::string out = input.key + " (" + std::string(model::name_of(input.type));
  if (input.required) out += ", required";
  // `form` is a variant, so at most one of this line and the next adds something. A source of
  // another form adds nothing and looks like an input without a source.
  if (std::holds_alternative<InputSource::RowValue>(input.source.form)) out += ", row value";
  if (const auto* object = std::get_if<InputSource::Object>(&input.source.form)) out += ", object " + object->name;
  if (input.format) out += ", format " + *input.format;
  // The default is added as the JSON text it is stored as, so a string keeps its quotes: default
  // "days".
  if (view.defaults && input.default_value) out += ", default " + *input.default_value;
  const bool labelled = std::find(view.labelled.begin(), view.labelled.end(), input.key) != view.labelled.end();
  // A key that the view names but that has no label adds nothing here, so it differs from a table
  // row that expects one.
  if (labelled && input.label) out += ", label " + in_quotes(*input.label);
  if (!input.choices.empty()) out += ": " + joined(input.choices);
  // Children are separated by "; " and choices by ", ", so the two can be told apart in the text:
  // "status (enum, required: START, PAUSED)" has choices, while a child always brings its own
  // parentheses.
  std::vector<std::string> children;
  for (const IntegrationInput& child : input.children) children.push_back(describe_input(child, view));
  if (!children.empty()) out += ": " + joined(children, "; ");
  // The parenthesis is closed last, so that the choices and children stand inside their parent's.
  return out + ")";
}

// Keeps declared order, so moving an input counts as a difference just as changing it does. No
// inputs at all compare as "none", the text the client_list row uses.
std::string describe_inputs(const std::vector<IntegrationInput>& inputs, const InputView& view) {
  std::vector<std::string> out;
  for (const IntegrationInput& input : inputs) out.push_back(describe_input(input, view));
  return joined(out, "; ");
}

// The text is taken as declared, with its placeholders unfilled: `created, "Leads added:
// {/added_count}"`. A method without a success entry gives "none", which cannot be mistaken for an
// entry, as that always has a comma and a quoted text.
std::string describe_success(const std::optional<MethodSuccess>& success) {
  if (!success) return std::string(kNoneText);
  return std::string(model::name_of(success->outcome)) + ", " + in_quotes(success->text);
}

// Reads one string of the raw file by JSON pointer, for example "/methods/0/result" for the first
// method's result name. A pointer that leads nowhere and a value that is not a string both give
// "none", so callers cannot tell the two apart.
std::string raw_text(const json::Value& file, const std::string& pointer) {
  const json::Value* value = json::resolve_pointer(file, pointer);
  return value != nullptr && value->is_string() ? *value->if_string() : std::string(kNoneText);
}

// Compares the labels of the three time filters alone. `defaults` is left out and so keeps its
// initial false.
const InputView kSmartleadView{{"created_at_gt", "last_sent_time_gt", "event_time_gt"}};

// Walks the declared methods and compares each with its row, aspect by aspect. Result names come
// from the raw file and everything else from the parsed declaration, which is why the text is read
// in both forms.
TEST(OutreachDeclarations, SmartleadMethodsAreTheOnesItsHooksServe) {
  constexpr std::string_view provider = "smartlead";
  std::string text = builtin::file_text(provider);
  // Both forms come from the same `text`, so a method's position in one can serve as its index in
  // the other.
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(text);
  std::optional<json::Value> file = builtin::raw_file(text);
  ASSERT_TRUE(declaration && file);
  const std::vector<IntegrationMethod>& methods = declaration->catalog.methods;
  // Counts instead of using a range loop because `i` is needed again below to address the same
  // method in the raw file. This holds only as long as the catalog keeps the methods in the order
  // of the file.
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
    // Without a declared counterpart the list stays empty, and the comparison then shows the
    // fields as absent instead of reading through a null pointer.
    if (declared != nullptr) {
      for (const RequestField& field : declared->fields) fields.push_back(describe_field(field));
    }
    expect_aspect(provider, aspect + "fields", row->fields, joined(fields, "; "));
    expect_aspect(provider, aspect + "result", row->result,
                  raw_text(*file, "/methods/" + platform::text::decimal(std::uint64_t{i}) + "/result"));
    expect_aspect(provider, aspect + "success", row->success, describe_success(method.success));
    expect_aspect(provider, aspect + "output fields", row->output_fields, joined(method.output_fields));
    // Only the expected side is expanded. The actual side is written out in full from the
    // declaration, so a difference shows the complete input and not a braced name.
    expect_aspect(provider, aspect + "inputs", expand_inputs(row->inputs, kSmartleadInputsParts),
                  describe_inputs(method.inputs, kSmartleadView));
  }
}

// Every result is an action that takes its value from one answer member and
// bills nothing.
struct SmartleadResultRow {
  std::string_view name;
  // JSON pointer to the answer member that becomes `value`. The test expects this to be the
  // result's only field, so a second one changes the joined text.
  std::string_view value_from;
  // The rules in declared order, separated by "; ", as `describe_rule` writes them. Moving a rule
  // is a difference even if no rule changes.
  std::string_view rules;
};

// leads_add is the one row with a third rule, placed between the refusal and the closing
// "otherwise": an added count of zero is declared already_exists and not created.
constexpr SmartleadResultRow kSmartleadResults[] = {
    {"campaign_set_status", "/campaign_id",
     "/success is false: rejected, not billable; otherwise: updated, not billable"},
    {"lead_update_category", "/category_id",
     "/success is false: rejected, not billable; otherwise: updated, not billable"},
    {"lead_remove", "/message", "/success is false: rejected, not billable; otherwise: removed, not billable"},
    {"leads_add", "/added_count",
     "/success is false: rejected, not billable; /added_count zero: already_exists, not billable; "
     "otherwise: created, not billable"},
};

// Compares the set of result names first, then the content of each result. The names come from the
// raw file and the content from the parsed methods, joined by way of the method's index.
TEST(OutreachDeclarations, SmartleadResultsClassifyTheActionAnswers) {
  constexpr std::string_view provider = "smartlead";
  std::string text = builtin::file_text(provider);
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(text);
  std::optional<json::Value> file = builtin::raw_file(text);
  ASSERT_TRUE(declaration && file);
  const json::Value* results = file->get("results");
  // Both conditions guard the loop below, which dereferences `if_object()`.
  ASSERT_TRUE(results != nullptr && results->is_object());
  std::vector<std::string> expected_names;
  for (const SmartleadResultRow& row : kSmartleadResults) expected_names.emplace_back(row.name);
  std::vector<std::string> names;
  for (const auto& member : *results->if_object()) names.push_back(member.key);
  // Both lists are sorted because the order of the results in the file is of no concern here. A
  // missing, extra or repeated name still changes the joined text.
  std::sort(expected_names.begin(), expected_names.end());
  std::sort(names.begin(), names.end());
  expect_aspect(provider, "result names", joined(expected_names), joined(names));

  // The checked records reach a named result only through the methods that name it.
  for (const SmartleadResultRow& row : kSmartleadResults) {
    SCOPED_TRACE(row.name);
    const IntegrationResult* result = nullptr;
    // Runs through all methods without stopping, so where several name the same result, as two do
    // for leads_add, the last one in the file supplies it.
    for (std::size_t i = 0; i < declaration->catalog.methods.size(); ++i) {
      if (raw_text(*file, "/methods/" + platform::text::decimal(std::uint64_t{i}) + "/result") == row.name) {
        // A borrowed pointer: the method's shared pointer inside `declaration` keeps the result
        // alive for the rest of the test.
        result = declaration->catalog.methods[i].result.get();
      }
    }
    if (result == nullptr) continue;  // no method names it: the method table reports that
    const std::string aspect = "result " + std::string(row.name) + " ";
    expect_aspect(provider, aspect + "capability", "action", model::name_of(result->capability));
    std::vector<std::string> fields;
    // Turns a field pair into text such as "value from /added_count", the form the expected side
    // builds from `value_from`.
    for (const auto& [to, from] : result->fields) fields.push_back(to + " from " + from);
    expect_aspect(provider, aspect + "fields", "value from " + std::string(row.value_from), joined(fields));
    std::vector<std::string> rules;
    for (const ResultRule& rule : result->rules) rules.push_back(describe_rule(rule));
    expect_aspect(provider, aspect + "rules", row.rules, joined(rules, "; "));
  }
}

// The generic mapper shapes a method's answer from its declared outputs, read
// within the declared part of the answer; the twelve methods whose answers the
// provider's hook shapes declare none.
struct ShapedRow {
  std::string_view method;
  // JSON pointer to the part of the answer that the outputs are read from, or "none" where the
  // method declares no such part.
  std::string_view within;
  // Names of the declared outputs in declared order. The place each is read from is not compared.
  std::string_view outputs;
};

// The same text as `kNoneText`, since both are compared as words, but in the outputs column it
// marks a method whose answer the hook shapes.
constexpr std::string_view kShapedByHook = "none";

// "none" in the within column does not by itself mean the hook shapes the answer: lead_get, for
// one, has no such part and still declares the output `lead`. The outputs column decides. A method
// moved from the hook to the mapper needs its outputs listed here.
constexpr ShapedRow kEmailbisonShapes[] = {
    {"campaign_create", "/data", "campaign_id, name, status"},
    {"campaign_update", "/data", "campaign_id, name, status"},
    {"campaign_list", kNoneText, "campaigns"},
    // campaign_id beside campaign: the answer's empty test asks for a campaign_id
    // member, so without it every campaign read would count as a miss.
    {"campaign_get", "/data", "campaign_id, campaign"},
    {"lead_list", kNoneText, "leads"},
    {"lead_get", kNoneText, "lead"},
    {"sender_list", kNoneText, "senders"},
    {"sender_get", kNoneText, "sender"},
    {"reply_list", kNoneText, "replies"},
    {"reply_thread", kNoneText, "thread"},
    {"tags_list", kNoneText, "tags"},
    {"custom_variables_list", kNoneText, kShapedByHook},
    {"custom_variables_create", "/data", "custom_variable_id, name"},
    {"lead_create", kNoneText, kShapedByHook},
    {"lead_update", kNoneText, kShapedByHook},
    {"lead_enroll", "/data", "success, message"},
    {"lead_add_to_campaign", "/data", "success, message"},
    {"campaign_pause", "/data", "campaign_id, status"},
    {"campaign_resume", "/data", "campaign_id, status"},
    {"campaign_schedule_create", "/data", "schedule_id"},
    {"sender_attach", kNoneText, kShapedByHook},
    {"sender_remove", kNoneText, kShapedByHook},
    {"sequence_create", "/data", "sequence_id, title"},
    {"sequence_update", "/data", "sequence_id, title"},
    {"reply_send", kNoneText, kShapedByHook},
    {"reply_compose", kNoneText, kShapedByHook},
    {"reply_forward", kNoneText, kShapedByHook},
    {"mark_read", kNoneText, kShapedByHook},
    {"mark_unread", kNoneText, kShapedByHook},
    {"mark_interested", kNoneText, kShapedByHook},
    {"mark_not_interested", kNoneText, kShapedByHook},
    {"reply_template_list", kNoneText, "reply_templates"},
};

TEST(OutreachDeclarations, EmailbisonDeclaresOutputsOnlyWhereItsHookLeavesTheAnswer) {
  constexpr std::string_view provider = "emailbison";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  ASSERT_TRUE(declaration);
  for (const ShapedRow& row : kEmailbisonShapes) {
    SCOPED_TRACE(row.method);
    const MethodDeclaration* method = find_declared(*declaration, row.method);
    if (method == nullptr) continue;  // the catalog row's test reports a missing method
    std::vector<std::string> outputs;
    for (const DeclaredOutput& output : method->outputs) outputs.push_back(output.to);
    const std::string aspect = "method " + std::string(row.method) + " ";
    // `within` is optional; its absence becomes the same word the table uses, so a declared part
    // that should not be there shows up as well.
    expect_aspect(provider, aspect + "within", row.within, method->within.value_or(std::string(kNoneText)));
    expect_aspect(provider, aspect + "outputs", row.outputs, joined(outputs));
  }
}

// lead_create's shaped answer always meets some rule; a refusal of an address
// that is already taken settles as already_exists.
TEST(OutreachDeclarations, EmailbisonLeadCreateResultSettlesATakenAddress) {
  constexpr std::string_view provider = "emailbison";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  ASSERT_TRUE(declaration);
  const IntegrationMethod* method = find_method(*declaration, "lead_create");
  // Method and result are checked one after the other because each is dereferenced next: first to
  // reach `result`, then to bind the reference below.
  ASSERT_NE(method, nullptr);
  ASSERT_NE(method->result, nullptr);
  // Refers into `declaration`, which therefore has to stay in scope until the last comparison.
  const IntegrationResult& result = *method->result;
  expect_aspect(provider, "lead_create result capability", "record", model::name_of(result.capability));
  std::vector<std::string> fields;
  for (const auto& [to, from] : result.fields) fields.push_back(to + " from " + from);
  expect_aspect(provider, "lead_create result fields", "value from /email", joined(fields));
  // Asks just that rules exist and leaves their wording open, unlike the smartlead results, whose
  // rules are compared in full.
  EXPECT_FALSE(result.rules.empty());
  std::vector<std::string> settled;
  // Writes each entry as status, condition and outcome. A status of 422 whose code looks at
  // /errors/email/0 gives "422 with /errors/email/0 equals ", then the quoted text, then ":
  // already_exists".
  for (const SettledStatus& entry : result.settled) {
    // An entry without a code is written "any body", so dropping the condition, and with it
    // settling each 422 this way, would not go unnoticed.
    std::string code = entry.code ? entry.code->at + " equals " + in_quotes(entry.code->equals) : "any body";
    settled.push_back(platform::text::decimal(std::uint64_t{entry.status}) + " with " + code + ": " +
                      std::string(model::name_of(entry.outcome)));
  }
  // Expects exactly one entry; a second would be joined on behind it and change the text.
  expect_aspect(provider, "lead_create result settled",
                "422 with /errors/email/0 equals \"The email has already been taken.\": already_exists",
                joined(settled));
}

// The lists that offer an input's choices, and how each is read page by page.
struct ObjectRow {
  std::string_view provider;
  std::string_view name;
  // The sentence `describe_object` builds. Paging parts stand in it only where the object declares
  // them, so a list read in one go ends after its label.
  std::string_view reading;
};

// The rows of one provider have to stand in the order of the file's objects, because the names are
// compared unsorted. The order of the providers among themselves is free.
constexpr ObjectRow kOutreachObjects[] = {
    {"emailbison", "campaigns",
     "read by campaign_list, items /campaigns, label /name, cursor input cursor from /meta/next_cursor, "
     "fixed pagination_type = cursor"},
    {"emailbison", "senders",
     "read by sender_list, items /senders, label /email, cursor input cursor from /meta/next_cursor, "
     "fixed pagination_type = cursor"},
    {"emailbison", "tags", "read by tags_list, items /tags, label /name"},
    {"emailbison", "reply_templates",
     "read by reply_template_list, items /reply_templates, label /name, page input page at /meta/current_page "
     "of 15"},
    {"smartlead", "campaigns", "read by campaign_list, items /campaigns, label /name"},
    {"smartlead", "clients", "read by client_list, items /clients, label /name"},
    {"smartlead", "lead_categories", "read by lead_category_list, items /categories, label /name"},
    {"instantly", "campaigns",
     "read by campaign_list, items /items, label /name, page size input limit of 100, cursor input "
     "starting_after from /next_starting_after"},
    {"instantly", "lead_lists",
     "read by lead_lists_list, items /items, label /name, page size input limit of 100, cursor input "
     "starting_after from /next_starting_after"},
    {"instantly", "tags",
     "read by tag_list, items /items, label /label, page size input limit of 100, cursor input starting_after "
     "from /next_starting_after"},
};

// Which member of an item is its value is the file's choice, and not compared.
std::string describe_object(const IntegrationObject& object) {
  // These three parts are written for each object; all that follows is optional and comes in a
  // fixed order: page size, cursor, page, params, fixed values.
  std::string out = "read by " + object.read + ", items " + object.items + ", label " + object.label;
  if (object.page_size) {
    out += ", page size input " + object.page_size->input + " of " + platform::text::decimal(object.page_size->size);
  }
  // Names the input that carries the cursor and the answer member the next one is taken from, for
  // instance "cursor input starting_after from /next_starting_after".
  if (object.cursor) out += ", cursor input " + object.cursor->input + " from " + object.cursor->next;
  // The variant for numbered pages. Input `page`, current page at /meta/current_page and size 15
  // give ", page input page at /meta/current_page of 15".
  if (object.page) {
    out += ", page input " + object.page->input + " at " + object.page->current + " of " +
           platform::text::decimal(object.page->size);
  }
  // No row of the table has a param, so one that is declared shows up as a difference.
  for (const auto& [input, from] : object.params) out += ", param " + input + " from " + from;
  for (const auto& [input, value] : object.fixed) out += ", fixed " + input + " = " + value;
  return out;
}

TEST(OutreachDeclarations, ObjectListsAreReadAsTheirPickersExpect) {
  for (std::string_view provider : {"emailbison", "smartlead", "instantly"}) {
    SCOPED_TRACE(provider);
    std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
    // Goes on to the next provider instead of ending the test, so one unreadable file does not
    // hide the state of the others.
    if (!declaration) continue;
    std::vector<std::string> expected_names;
    for (const ObjectRow& row : kOutreachObjects) {
      if (row.provider != provider) continue;
      expected_names.emplace_back(row.name);
      auto object = std::find_if(declaration->objects.begin(), declaration->objects.end(),
                                 [&](const IntegrationObject& candidate) { return candidate.name == row.name; });
      // A missing object is skipped here and shows in the comparison of names below, to which its
      // name has already been added as expected.
      if (object == declaration->objects.end()) continue;
      expect_aspect(provider, "object " + std::string(row.name), row.reading, describe_object(*object));
    }
    std::vector<std::string> names;
    // Collected from the declaration and not from the table, so an object the table does not know
    // is noticed too.
    for (const IntegrationObject& object : declaration->objects) names.push_back(object.name);
    expect_aspect(provider, "objects", joined(expected_names), joined(names));
  }
}

// Instantly's methods as its hooks and the generic answer operations read them.
// Fields are compared only where the runtime builds the request from them;
// body fields that the hook writes over are compared without their kinds.
struct InstantlyMethodRow {
  std::string_view id;
  std::string_view label;
  std::string_view output_fields;
  std::string_view success;
  // The whole result as `describe_result` writes it, unlike the smartlead table, which gives a
  // name here.
  std::string_view result;
  // Empty means the fields are not compared, not that there are none. A row that lists kinds has
  // to list them for all its fields, because a single " (" switches the whole comparison.
  std::string_view fields = "";
};

// Shared by lead_lists_list and tag_list. Two inputs, `cursor` and `starting_after`, go out under
// the same query name, so both have to stay listed. campaign_list begins with the same four fields
// but adds its own, and spells them all out.
constexpr std::string_view kListQueryFields =
    "limit in query (integer); cursor in query as \"starting_after\" (text); starting_after in query (text); "
    "search in query (text)";

// lead_find and lead_add_to_campaign list body fields without kinds, while the path and query rows
// give them. verify_email, leads_bulk_add and campaign_create end before the fields column and so
// are not compared on it.
constexpr InstantlyMethodRow kInstantlyMethods[] = {
    {"verify_email", "Verify Email", "email, status, verification_status, catch_all, credits, credits_used",
     kNoneText,
     "record, value from /verification_status: /verification_status present: found, not billable; otherwise: "
     "unknown, not billable"},
    {"lead_find", "Find Leads",
     "id, email, first_name, last_name, company_name, job_title, phone, campaign, list_id, timestamp_created",
     kNoneText,
     "record, value from /returned: /returned zero: not_found, not billable; otherwise: found, billable",
     "limit in body; cursor in body as \"starting_after\""},
    {"lead_add_to_campaign", "Add Lead", "id, email, first_name, last_name, campaign, list_id",
     "created, \"Added to campaign\"", kNoneText, "campaign_id in body as \"campaign\""},
    {"leads_bulk_add", "Bulk Add Leads",
     "status, total_sent, leads_uploaded, in_blocklist, blocklist_used, duplicated_leads, skipped_count, "
     "invalid_email_count, incomplete_count, duplicate_email_count, remaining_in_plan",
     "created, \"Leads added: {/leads_uploaded}\"",
     "action, value from /leads_uploaded: /leads_uploaded zero: already_exists, not billable; otherwise: "
     "created, not billable"},
    {"lead_update", "Update Lead", "id, email, first_name, last_name, company_name, job_title, phone",
     "updated, \"Updated lead\"", kNoneText, "lead_id in path as \"id\" (id)"},
    {"campaign_list", "List Campaigns", "id, name, status, timestamp_created, timestamp_updated",
     "found, \"Listed campaigns\"", kNoneText,
     "limit in query (integer); cursor in query as \"starting_after\" (text); starting_after in query (text); "
     "search in query (text); tag_ids in query (text); ai_sales_agent_id in query (text); status in query "
     "(integer); exclude_status in query (integer); include_ai_sales_agent_campaigns in query (bool)"},
    {"campaign_create", "Create Campaign", "id, name, status, timestamp_created", "created, \"Created campaign\"",
     kNoneText},
    {"campaign_activate", "Activate Campaign", "id, status", "updated, \"Activated campaign\"", kNoneText,
     "campaign_id in path as \"id\" (id)"},
    {"campaign_pause", "Pause Campaign", "id, status", "updated, \"Paused campaign\"", kNoneText,
     "campaign_id in path as \"id\" (id)"},
    {"lead_lists_list", "List Lead Lists", "id, name, timestamp_created", "found, \"Listed lead lists\"", kNoneText,
     kListQueryFields},
    {"tag_list", "List Tags", "id, label, description", "found, \"Listed tags\"", kNoneText, kListQueryFields},
};

// Puts capability, fields and rules into one text, such as "record, value from /returned:
// /returned zero: not_found, not billable; otherwise: found, billable". A method without a result
// gives "none", which keeps a plain success method distinct from one that classifies its answer.
std::string describe_result(const std::shared_ptr<const IntegrationResult>& result) {
  if (result == nullptr) return std::string(kNoneText);
  std::vector<std::string> fields;
  for (const auto& [to, from] : result->fields) fields.push_back(to + " from " + from);
  std::vector<std::string> rules;
  for (const ResultRule& rule : result->rules) rules.push_back(describe_rule(rule));
  return std::string(model::name_of(result->capability)) + ", " + joined(fields) + ": " + joined(rules, "; ");
}

// Walks the table, not the declaration, and needs both sides of each method: the catalog entry for
// label, outputs, success and result, the declared one for the request fields.
TEST(OutreachDeclarations, InstantlyMethodsAreTheOnesItsHooksServe) {
  constexpr std::string_view provider = "instantly";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  ASSERT_TRUE(declaration);
  for (const InstantlyMethodRow& row : kInstantlyMethods) {
    SCOPED_TRACE(row.id);
    const IntegrationMethod* method = find_method(*declaration, row.id);
    const MethodDeclaration* declared = find_declared(*declaration, row.id);
    if (method == nullptr || declared == nullptr) continue;  // the catalog row's test reports it
    const std::string aspect = "method " + std::string(row.id) + " ";
    expect_aspect(provider, aspect + "label", row.label, method->label);
    expect_aspect(provider, aspect + "output fields", row.output_fields, joined(method->output_fields));
    expect_aspect(provider, aspect + "success", row.success, describe_success(method->success));
    expect_aspect(provider, aspect + "result", row.result, describe_result(method->result));
    if (row.fields.empty()) continue;
    // Takes the level of detail from the row itself: "limit in query (integer)" contains " (" and
    // asks for kinds, "limit in body" does not. The actual fields are then described the same way,
    // so both texts can match.
    const bool with_kind = row.fields.find(" (") != std::string_view::npos;
    std::vector<std::string> fields;
    for (const RequestField& field : declared->fields) fields.push_back(describe_field(field, with_kind));
    expect_aspect(provider, aspect + "fields", row.fields, joined(fields, "; "));
  }
}

// Instantly's declared inputs, method by method, campaign_create's tree whole.
struct InstantlyInputsRow {
  std::string_view method;
  // Inputs as `describe_input` writes them with defaults on, with the braced names of
  // `instantly_inputs_parts` allowed at any depth.
  std::string_view inputs;
};

// The choices of lead_find's `filter`, which take the place of {filters}. They are compared in
// this order.
constexpr std::string_view kInstantlyLeadFilters[] = {
    "FILTER_VAL_CONTACTED", "FILTER_VAL_NOT_CONTACTED", "FILTER_VAL_COMPLETED", "FILTER_VAL_UNSUBSCRIBED",
    "FILTER_VAL_ACTIVE", "FILTER_LEAD_INTERESTED", "FILTER_LEAD_NOT_INTERESTED", "FILTER_LEAD_MEETING_BOOKED",
    "FILTER_LEAD_MEETING_COMPLETED", "FILTER_LEAD_CLOSED", "FILTER_LEAD_OUT_OF_OFFICE", "FILTER_LEAD_WRONG_PERSON",
    "FILTER_LEAD_LOST", "FILTER_LEAD_NO_SHOW", "FILTER_LEAD_CUSTOM_LABEL_POSITIVE",
    "FILTER_LEAD_CUSTOM_LABEL_NEGATIVE", "FILTER_VAL_BOUNCED", "FILTER_VAL_SKIPPED", "FILTER_VAL_RISKY",
    "FILTER_VAL_INVALID", "FILTER_VAL_VALID", "FILTER_VAL_CATCH_ALL", "FILTER_VAL_NOT_VERIFIED",
    "FILTER_VAL_IN_SUBSEQUENCE", "FILTER_VAL_OPENED_NO_REPLY", "FILTER_VAL_COMPLETED_NO_REPLY",
    "FILTER_VAL_NO_OPENS", "FILTER_VAL_REPLIED", "FILTER_VAL_LINK_CLICKED",
};

// Children stand inside their parent's parentheses, so a misplaced one changes what belongs to
// what: in leads_bulk_add, `assigned_to` occurs both within `leads` and beside it. campaign_create
// repeats the schedule that `kScheduleShape` checks path by path, here with its choices and
// neighbours.
constexpr InstantlyInputsRow kInstantlyInputs[] = {
    {"verify_email", "email (email, required)"},
    {"lead_find",
     "search (string); campaign (string, object campaigns); list_id (string, object lead_lists); "
     "in_campaign (boolean); in_list (boolean); ids (array); filter (enum: {filters}); "
     "excluded_ids (array, row value); contacts (array); organization_user_ids (array, row value); "
     "smart_view_id (string, row value); is_website_visitor (boolean); distinct_contacts (boolean); "
     "enrichment_status (enum: 1, -1, 11, -2); esg_code (enum: 0, 1, 2, 3, 4, all, none); limit (integer); "
     "starting_after (string)"},
    {"lead_add_to_campaign",
     "email (email, required); campaign_id (string, object campaigns); list_id (string, object lead_lists); "
     "{lead fields}; skip_if_in_workspace (boolean); skip_if_in_campaign (boolean); skip_if_in_list (boolean); "
     "blocklist_id (string, row value); verify_leads_for_lead_finder (boolean); verify_leads_on_import (boolean)"},
    {"leads_bulk_add",
     "leads (array, required: email (email, required); personalization (string); website (url); "
     "last_name (string); first_name (string); company_name (string); job_title (string); phone (string); "
     "{interest}; pl_value_lead (string); assigned_to (string); custom_variables (object)); "
     "campaign_id (string, object campaigns); list_id (string, object lead_lists); "
     "blocklist_id (string, row value); assigned_to (string); verify_leads_on_import (boolean); "
     "skip_if_in_workspace (boolean); skip_if_in_campaign (boolean); skip_if_in_list (boolean)"},
    {"lead_update", "lead_id (string, required, row value); {lead fields}"},
    {"campaign_list",
     "limit (integer); starting_after (string); search (string); tag_ids (string, object tags); "
     "ai_sales_agent_id (string, row value); status (enum: {statuses}); exclude_status (enum: {statuses}); "
     "include_ai_sales_agent_campaigns (boolean)"},
    {"campaign_create",
     "name (string, required); campaign_schedule (object, required: start_date (string, format date); "
     "end_date (string, format date); schedules (array, required: name (string, required); "
     "timing (object, required: from (string, required, format hh:mm); to (string, required, format hh:mm)); "
     "days (object, required: 0 (boolean); 1 (boolean); 2 (boolean); 3 (boolean); 4 (boolean); 5 (boolean); "
     "6 (boolean)); timezone (enum, required: {time zones}))); "
     "pl_value (number); is_evergreen (boolean); email_gap (number); random_wait_max (number); "
     "text_only (boolean); first_email_text_only (boolean); daily_limit (number); stop_on_reply (boolean); "
     "link_tracking (boolean); open_tracking (boolean); stop_on_auto_reply (boolean); daily_max_leads (integer); "
     "prioritize_new_leads (boolean); match_lead_esp (boolean); stop_for_company (boolean); "
     "insert_unsubscribe_header (boolean); allow_risky_contacts (boolean); disable_bounce_protect (boolean); "
     "sequences (array: steps (array, required: type (enum, required: email); delay (number, required); "
     "delay_unit (enum, default \"days\": minutes, hours, days); variants (array, required: "
     "subject (string, required, format email_template); body (string, required, format email_template); "
     "v_disabled (boolean)))); "
     "email_list (array); email_tag_list (array); cc_list (array); bcc_list (array); owned_by (string); "
     "ai_sdr_id (string, row value); auto_variant_select (object: trigger (enum, required: reply_rate, "
     "click_rate, open_rate)); limit_emails_per_company_override (object: mode (enum, required: custom, "
     "disabled); daily_limit (number); scope (enum: per_campaign, across_workspace)); "
     "provider_routing_rules (array: action (enum, required: send, do_not_send); recipient_esp (array); "
     "sender_esp (array))"},
    {"campaign_activate", "campaign_id (string, required, object campaigns)"},
    {"campaign_pause", "campaign_id (string, required, object campaigns)"},
    {"lead_lists_list", "limit (integer); starting_after (string); search (string)"},
    {"tag_list", "limit (integer); starting_after (string); search (string)"},
};

// Builds the parts at run time, because two of them are joined from the constant lists above. The
// time zones come from the same list the schedule test uses, so a change to it reaches both tests.
std::vector<InputsPart> instantly_inputs_parts() {
  // Used twice: inside {lead fields}, and alone as {interest} for the leads of leads_bulk_add,
  // which list their fields in another order. As it is written into {lead fields} directly, the
  // order of the parts does not matter.
  const std::string interest = "lt_interest_status (enum: 1, 2, 3, 4, 0, -1, -2, -3, -4)";
  return {
      {"{lead fields}",
       "first_name (string); last_name (string); company_name (string); job_title (string); phone (string); "
       "website (url); personalization (string); " + interest +
           "; pl_value_lead (string); assigned_to (string); custom_variables (object)"},
      {"{interest}", interest},
      {"{statuses}", "-99, -1, -2, 0, 1, 2, 3, 4"},
      {"{filters}", joined({std::begin(kInstantlyLeadFilters), std::end(kInstantlyLeadFilters)})},
      {"{time zones}", joined({std::begin(kInstantlyTimeZones), std::end(kInstantlyTimeZones)})},
  };
}

TEST(OutreachDeclarations, InstantlyInputsAreTheOnesItsBodiesRead) {
  constexpr std::string_view provider = "instantly";
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
  ASSERT_TRUE(declaration);
  // Built once ahead of the loop, since the parts are the same for each row.
  const std::vector<InputsPart> parts = instantly_inputs_parts();
  // No labels are compared and defaults are. A default declared on any input of these methods
  // therefore has to appear in its row, as `delay_unit` shows with "days".
  const InputView view{{}, true};
  for (const InstantlyInputsRow& row : kInstantlyInputs) {
    SCOPED_TRACE(row.method);
    const IntegrationMethod* method = find_method(*declaration, row.method);
    if (method == nullptr) continue;  // the catalog row's test reports it
    // Expands the row before comparing, so {time zones} deep inside campaign_create is replaced
    // just as a top-level {lead fields} is.
    expect_aspect(provider, "method " + std::string(row.method) + " inputs", expand_inputs(row.inputs, parts),
                  describe_inputs(method->inputs, view));
  }
}

}  // namespace
}  // namespace korvela::catalog
