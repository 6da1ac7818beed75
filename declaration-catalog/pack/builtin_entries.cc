/*
 * Builds two catalog entries in code: korvela, with its table, search and lookup methods, and
 * custom_http, with a single request method. Small builders make inputs, result rules and method
 * skeletons; korvela_methods() joins them with the constexpr rows of text, and the two public
 * functions wrap the methods in an entry. The method builders are layered: make_method() sets the
 * common ground, korvela_method() adds examples and outputs, and the table, search and lookup
 * builders finish the rest. Every call builds a new entry.
 */
#include "declaration-catalog/pack/builtin_entries.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvela::catalog {

namespace {

using model::Capability;
using model::InputType;
using model::MethodKind;
using model::OutcomeClass;
using model::PaginationKind;
using model::TestFile;
using model::Verb;

// Used for both entries and for each korvela method; the custom HTTP method gets no logo of its
// own.
constexpr std::string_view kKorvelaLogo = "korvela";
constexpr std::string_view kTableSource = "Korvela's own table method: the answer is built in process";

// --- Inputs -------------------------------------------------------------------

InputSource object_source(std::string name, std::vector<std::string> depends_on = {}) {
  // depends_on holds the keys of the inputs that must be known before this object can be listed;
  // it is empty when nothing has to come first.
  return InputSource{InputSource::Object{std::move(name), std::move(depends_on)}};
}

// Says how an input may be filled. make_input() turns the one value into two flags, so an input
// that accepts neither a field nor a value cannot be written.
enum class Takes { field_or_value, value_only, field_only };

// A row is filled by position, and the last two members may be left off: the input is then
// optional and takes a field or a value. The example is JSON, so a string keeps its quotes inside
// the raw literal: R"("fld_site")" is ten characters, not eight.
struct InputRow {
  std::string_view key;
  InputType type;
  std::string_view description;
  std::string_view example;  // JSON text
  bool required = false;
  Takes takes = Takes::field_or_value;
};

IntegrationInput make_input(const InputRow& layout) {
  IntegrationInput input;
  input.key = layout.key;
  input.type = layout.type;
  input.description = layout.description;
  // The target is an optional, so a row with an empty example would store a present but empty
  // text, not an absent one.
  input.example = std::string(layout.example);
  input.required = layout.required;
  // value_only gives false and true for this pair, field_only gives true and false, and
  // field_or_value gives true twice.
  input.accepts_field = layout.takes != Takes::value_only;
  input.accepts_value = layout.takes != Takes::field_only;
  return input;
}

// Taking and returning the input by value lets the wrappers nest around make_input() without a
// named local. An input that does not pass through here keeps its default label.
IntegrationInput with_label(IntegrationInput input, std::string label) {
  input.label = std::move(label);
  return input;
}

// Works like with_label(), but sets where the choices come from; an input without this call keeps
// its default source.
IntegrationInput from_object(IntegrationInput input, std::string name, std::vector<std::string> depends_on = {}) {
  input.source = object_source(std::move(name), std::move(depends_on));
  return input;
}

// The key has to stay "target_table": target_field() names it as a dependency, and the examples of
// the table methods use it. value_only means that the table is given as a value and not read from
// a field of the row.
IntegrationInput target_table() {
  return from_object(make_input({"target_table", InputType::string,
                                 "The table of this workspace the rows go to or are read from.",
                                 R"("tbl_companies")", true, Takes::value_only}),
                     "korvela_table");
}

// A field of the target table, chosen once the target table is known.
IntegrationInput target_field(const InputRow& layout) {
  // The dependency is fixed here, so a method that uses such an input must also carry
  // target_table(), as the three table methods do.
  return from_object(make_input(layout), "korvela_field", {"target_table"});
}

// An array input whose children describe the members of one element, so a value looks like
// [{"from":...,"to_field_id":...}]. The 256 is wording in the description; this function sets no
// limit of its own.
IntegrationInput mapping() {
  IntegrationInput mapping = make_input({"mapping", InputType::array,
                                         "Which values fill which target fields, at most 256.",
                                         R"([{"from":"fld_domain","to_field_id":"fld_site"}])", true,
                                         Takes::value_only});
  // Takes stays at its default, which accepts both forms, because two methods share this child:
  // the example of send_row gives a field id, "fld_domain", and that of send_list gives a path,
  // "email".
  mapping.children.push_back(make_input({"from", InputType::string,
                                         "What is sent: a field of this table (Send row) or a dotted path in "
                                         "each list item (Send list).",
                                         R"("company.domain")", true}));
  mapping.children.push_back(target_field({"to_field_id", InputType::string, "The target table's field it fills.",
                                           R"("fld_site")", true}));
  return mapping;
}

// Not required: by the text of kSendRow, a re-run also finds the row that it wrote before.
// send_list leaves this input out and identifies items by item_key.
IntegrationInput match_field() {
  return target_field({"match_field", InputType::string,
                       "A target field whose value finds the row to update instead of adding one.", R"("fld_site")",
                       false, Takes::value_only});
}

IntegrationInput overwrite() {
  IntegrationInput overwrite = make_input({"overwrite", InputType::enum_,
                                           "On a matched row: replace the mapped fields, or fill only the empty "
                                           "ones.",
                                           R"("supplied")", false, Takes::value_only});
  overwrite.choices = {"supplied", "fill_empty"};
  // The default is JSON text like the example, with its quotes, while the choices above are bare
  // words. It has to name one of those choices.
  overwrite.default_value = R"("supplied")";
  return overwrite;
}

std::vector<IntegrationInput> send_row_inputs() {
  return {target_table(), mapping(), match_field(), overwrite()};
}

// item_key takes the place of match_field. With ["email","linkedin_url"], an item whose email is
// empty is known by its linkedin_url, so the order of the paths decides the identity.
std::vector<IntegrationInput> send_list_inputs() {
  // field_only, although the example is an object: field_id names the field of the row, and
  // json_path points to the list inside that field's JSON.
  return {make_input({"list", InputType::array, "The JSON list in this row whose items become rows, at most 100.",
                      R"({"field_id":"fld_contacts","json_path":"/contacts"})", true, Takes::field_only}),
          target_table(),
          make_input({"item_key", InputType::array,
                      "Dotted paths tried in order for the value that identifies an item across runs.",
                      R"(["email","linkedin_url"])", true, Takes::value_only}),
          mapping(), overwrite()};
}

std::vector<IntegrationInput> find_rows_inputs() {
  // A named local, because its default has to be set before it joins the list; the other inputs
  // are complete as built.
  IntegrationInput limit = make_input({"limit", InputType::integer,
                                       "How many matched rows to return, 1 to 10; the count is always exact.", "10",
                                       false, Takes::value_only});
  // A number in JSON text, so without quotes, unlike the default of overwrite(). It equals the
  // upper bound given in the description, so change the two together.
  limit.default_value = "10";
  // The two sides of the comparison are filled differently: the value is read from a field of this
  // row, while target_field is given as a value and names the field of the other table.
  return {make_input({"value", InputType::string, "This row's value to look for.", R"("fld_domain")", true,
                      Takes::field_only}),
          target_table(),
          target_field({"target_field", InputType::string, "The target table's field compared with the value.",
                        R"("fld_site")", true, Takes::value_only}),
          make_input({"return_fields", InputType::array, "The target fields returned for each matched row.",
                      R"(["fld_company"])", false, Takes::value_only}),
          std::move(limit)};
}

// Optional, and so is the company filter beside it: People Search asks for at least one filter,
// and a required flag on either would rule out using the other alone.
IntegrationInput people_filters() {
  return with_label(make_input({"people", InputType::object,
                                "People filters: job_title, job_function, job_level, min_connections, location and "
                                "education.",
                                R"({"job_title":{"include":["Founder"]},"location":{"country_code":["US"]}})"}),
                    "People filters");
}

// Description and example are parameters because the two searches accept different filters under
// this same key; the key and the label stay the same for both.
IntegrationInput company_filters(std::string_view description, std::string_view example) {
  return with_label(make_input({"company", InputType::object, description, example}), "Company filters");
}

// The 50 is an example and not a default: no default_value is set, unlike for the limit of
// find_rows.
IntegrationInput max_results() {
  return with_label(make_input({"max_results", InputType::integer,
                                "How many results each page holds, 1 to 50; not the import's total.", "50"}),
                    "Results per page");
}

// Optional because the first page has no previous answer to take a cursor from.
IntegrationInput cursor() {
  return make_input({"cursor", InputType::string, "Where the next page starts, from the previous page's answer.",
                     R"("eyJwYWdlIjoyfQ")"});
}

// Key and example both end up in the example of the method, where linkedin_lookup() pastes them as
// they are. The quotes inside the raw literal are therefore needed to keep that text valid JSON.
IntegrationInput person_linkedin_url() {
  return with_label(make_input({"person_linkedin_url", InputType::url, "The person's LinkedIn profile URL.",
                                R"("https://www.linkedin.com/in/jane-doe-example")", true}),
                    "Person LinkedIn URL");
}

// A separate key from the person's URL, so the generated example of company enrichment names
// company_linkedin_url.
IntegrationInput company_linkedin_url() {
  return with_label(make_input({"company_linkedin_url", InputType::url, "The company's LinkedIn page URL.",
                                R"("https://www.linkedin.com/company/example-inc")", true}),
                    "Company LinkedIn URL");
}

// --- Results ------------------------------------------------------------------

ResultRule rule(std::string at, TestFile test, OutcomeClass outcome) {
  // The fourth member is false for every rule made here; a rule that needs true cannot come from
  // this helper.
  return ResultRule{std::move(at), std::move(test), outcome, false};
}

// Sets the variant alone. equals() then fills the text and is_true() the value, while
// table_find_result() uses the `any` variant with nothing added.
TestFile test_of(TestFile::Variant variant) {
  TestFile test;
  test.variant = variant;
  return test;
}

TestFile equals(std::string text) {
  TestFile test = test_of(TestFile::Variant::equals);
  test.text = std::move(text);
  return test;
}

TestFile is_true() {
  TestFile test = test_of(TestFile::Variant::is);
  test.value = true;
  return test;
}

// The result has exactly one field, "value", filled from the pointer in value_from, such as
// "/sent". It is returned as a shared pointer to const, so several methods can hold the same
// object and none can change it for the others.
std::shared_ptr<const IntegrationResult> table_result(Capability capability, std::string value_from,
                                                      std::vector<ResultRule> rules) {
  IntegrationResult result;
  result.capability = capability;
  result.source = kTableSource;
  result.fields = {{"value", std::move(value_from)}};
  result.rules = std::move(rules);
  return std::make_shared<const IntegrationResult>(std::move(result));
}

// The three rules test for different texts at the same place, so at most one can match and their
// order does not matter. A status of "unchanged" counts as already_exists; a status outside the
// three matches none of them.
std::shared_ptr<const IntegrationResult> table_write_result() {
  return table_result(Capability::action, "/sent",
                      {rule("/status", equals("created"), OutcomeClass::created),
                       rule("/status", equals("updated"), OutcomeClass::updated),
                       rule("/status", equals("unchanged"), OutcomeClass::already_exists)});
}

// The second rule is a catch-all: read in order, a true "/found" gives found and everything else
// falls to not_found. Placed first, it would hide the other rule.
std::shared_ptr<const IntegrationResult> table_find_result() {
  return table_result(Capability::record, "/count",
                      {rule("/found", is_true(), OutcomeClass::found),
                       rule("/", test_of(TestFile::Variant::any), OutcomeClass::not_found)});
}

// --- Methods ------------------------------------------------------------------

ProviderAuth custom_headers() { return ProviderAuth{ProviderAuth::CustomHeaders{}}; }
// The search and lookup methods use this one; the table methods and the custom HTTP request use
// custom_headers().
ProviderAuth api_key_header() { return ProviderAuth{ProviderAuth::Header{"x-api-key", ""}}; }

// The parts of a method that can be constants. Its auth, inputs and outputs are built at run time
// and passed beside the row, which keeps the rows constexpr views of literals.
struct MethodRow {
  std::string_view id;
  std::string_view label;
  MethodKind kind;
  Verb verb;
  std::string_view description;
};

// Every built-in method has the path "/" and no rate limit of its own.
IntegrationMethod make_method(const MethodRow& layout, ProviderAuth auth, std::vector<IntegrationInput> inputs) {
  IntegrationMethod method;
  method.id = layout.id;
  method.label = layout.label;
  method.description = layout.description;
  method.kind = layout.kind;
  method.verb = layout.verb;
  method.path = "/";
  // A starting value: search_method() replaces it with cursor afterwards. Members not assigned
  // here keep the defaults of IntegrationMethod.
  method.pagination = PaginationKind::none;
  method.auth = std::move(auth);
  method.inputs = std::move(inputs);
  return method;
}

// A korvela method: carries the korvela logo and an example.
IntegrationMethod korvela_method(const MethodRow& layout, ProviderAuth auth, std::vector<IntegrationInput> inputs,
                                 std::vector<std::string> output_fields, std::string example) {
  // The common skeleton comes first and is then filled in. make_method() alone would leave
  // outputs, example and logo at their defaults, as it does for the custom HTTP request.
  IntegrationMethod method = make_method(layout, std::move(auth), std::move(inputs));
  method.output_fields = std::move(output_fields);
  method.example = std::move(example);
  method.logo = std::string(kKorvelaLogo);
  return method;
}

// Adds to a korvela method what the search and lookup methods do without: a result with its
// outcome rules, and the outcome and text of a success.
IntegrationMethod table_method(const MethodRow& layout, std::vector<IntegrationInput> inputs,
                               std::vector<std::string> output_fields, std::string example,
                               std::shared_ptr<const IntegrationResult> result, MethodSuccess success) {
  IntegrationMethod method =
      korvela_method(layout, custom_headers(), std::move(inputs), std::move(output_fields), std::move(example));
  method.result = std::move(result);
  method.success = std::move(success);
  return method;
}

// A search of the list import, paged by cursor.
IntegrationMethod search_method(const MethodRow& layout, std::vector<IntegrationInput> inputs,
                                std::vector<std::string> output_fields, std::vector<std::string> output_paths,
                                std::string example) {
  IntegrationMethod method =
      korvela_method(layout, api_key_header(), std::move(inputs), std::move(output_fields), std::move(example));
  // Overrides the none set by make_method(). A method built here should have cursor() among its
  // inputs, as both searches do, or the next page could not be asked for.
  method.pagination = PaginationKind::cursor;
  method.output_paths = std::move(output_paths);
  // Names the list in the answer. The output_paths are meant within one of its items: "/full_name"
  // belongs to one person, so it has no "/results" in front.
  method.result_path = "/results";
  return method;
}

// A row enrichment on one LinkedIn URL; its example gives that URL.
IntegrationMethod linkedin_lookup(const MethodRow& layout, IntegrationInput input,
                                  std::vector<std::string> output_fields) {
  // Must be built before the next line moves `input` away. A key k with the example "u" gives
  // {"k":"u"}: the example brings its own quotes and the key is not escaped, so it has to be a
  // plain name. The "null" is for an input without an example, which keeps the text valid JSON.
  std::string example = "{\"" + input.key + "\":" + input.example.value_or("null") + "}";
  return korvela_method(layout, api_key_header(), {std::move(input)}, std::move(output_fields), std::move(example));
}

// Shared by send_row and send_list, so a name added here appears in both. It is filled during
// static initialisation, so do not build the entry from the static initialiser of another source
// file, which may run earlier.
const std::vector<std::string> kTableWriteOutputs = {"status",  "target_table_id", "sent",    "created",
                                                     "updated", "unchanged",       "skipped", "record_ids"};

// Adjacent literals are joined with nothing between them, so a piece that breaks off between words
// has to keep its trailing space.
constexpr MethodRow kSendRow{
    "send_row", "Send row to table", MethodKind::row_action, Verb::post,
    "Write this row, or the fields you choose from it, as a row of another table. A re-run updates the row it "
    "wrote before (or the row whose match field holds the same value) instead of adding one. Writes rows to "
    "another table and writes history; spends no credits."};

// The limit of 100 items is also written in the description of the list input; keep the two texts
// the same.
constexpr MethodRow kSendList{
    "send_list", "Send list to table", MethodKind::row_action, Verb::post,
    "Write each item of a JSON list in this row as its own row of another table. At most 100 items per row; an "
    "item is known across runs by the first non-empty item key, so a re-run updates the rows it wrote before. "
    "Writes rows to another table and writes history; spends no credits."};

// The one method here with Verb::get, in line with its text that it reads only. The limit of 10
// rows is repeated in find_rows_inputs().
constexpr MethodRow kFindRows{
    "find_rows", "Find rows in table", MethodKind::row_enrich, Verb::get,
    "Find the rows of another table whose field matches this row's value. Domains, URLs, emails and LinkedIn "
    "URLs match after normalising, so a bare company domain such as example.com matches "
    "https://www.example.com/ in the other table. Returns found, the exact count and up to 10 matched rows; on "
    "the same table the row counts itself. Reads only; spends no credits."};

// The text refers to two other methods by label, so renaming Find Work Email or Find Phone means
// changing it here too. The page size of 1 to 50 is repeated in max_results().
constexpr MethodRow kPeopleSearch{
    "people_search", "People Search", MethodKind::list_import, Verb::post,
    "Find people by title, location and company. Search people with Korvela credits (Cloud workspaces). The "
    "people filter takes job_title include and exclude lists (any text, in any language), job_function, "
    "job_level (C-Team, VP, Director, Manager, Staff, Other), min_connections, location (bare city names only, no "
    "state filter; ISO country codes) and education. The company filter takes name, industry and keyword "
    "include and exclude lists, employee_range size bands (1-10, 11-50, 51-200, 201-500, 501-1000, 1001-5000, "
    "5001-10000, 10001+), numeric employee_count min and max, and the headquarters city and country. Give at "
    "least one filter. max_results is 1 to 50 per page and not the import total: the import follows the cursor "
    "from page to page until its row limit. Each result is one person, and output_paths lists its useful "
    "fields. No email or phone: add them with Find Work Email and Find Phone."};

// Lists the same eight size bands as kPeopleSearch, written out again, so a changed band has to be
// edited in both texts.
constexpr MethodRow kCompanySearch{
    "company_search", "Company Search", MethodKind::list_import, Verb::post,
    "Find companies by industry, size and location. Search companies with Korvela credits (Cloud workspaces). "
    "The company filter takes industry, keywords, name and type include and exclude lists, the headquarters "
    "city, state and country (ISO codes), employee_range size bands (1-10, 11-50, 51-200, 201-500, 501-1000, "
    "1001-5000, 5001-10000, 10001+), and numeric min and max for employee_count, revenue, founded_year and "
    "total_funding. Use the bands for rough sizes and employee_count for exact bounds. Give at least one "
    "filter. max_results is 1 to 50 per page and not the import total: the import follows the cursor from page "
    "to page until its row limit. Each result is one company, and output_paths lists its useful fields. No "
    "people, email or phone: find the people of these companies with People Search."};

// This row and the three after it share their kind and verb; what sets the lookups apart is their
// text here and the input and outputs given in korvela_methods().
constexpr MethodRow kFindWorkEmail{"find_work_email", "Find Work Email", MethodKind::row_enrich, Verb::post,
                                    "Find a work email from a LinkedIn profile URL."};
constexpr MethodRow kFindPhone{"find_phone", "Find Phone", MethodKind::row_enrich, Verb::post,
                                "Find a mobile or direct phone number from a LinkedIn profile URL."};
constexpr MethodRow kPersonEnrichment{"person_enrichment", "Person Enrichment", MethodKind::row_enrich,
                                       Verb::post,
                                       "Get a person's full profile and career history from a LinkedIn profile URL."};
constexpr MethodRow kCompanyEnrichment{"company_enrichment", "Company Enrichment", MethodKind::row_enrich,
                                        Verb::post, "Get a full company profile from a company LinkedIn URL."};
// Belongs to the custom_http entry and is not part of korvela_methods().
constexpr MethodRow kRequest{"request", "HTTP request", MethodKind::row_enrich, Verb::post,
                              "Call any HTTPS API with BYOK auth headers."};

// The order of the push_back calls is the order of the methods in the entry: table methods, then
// searches, then lookups.
std::vector<IntegrationMethod> korvela_methods() {
  // One result object serves both write methods: passing it on copies the pointer, not the rules.
  const auto write_result = table_write_result();
  std::vector<IntegrationMethod> methods;
  // "{/sent}" in the success text names the same pointer that table_write_result() reads its value
  // from, so a renamed output has to change in both places and in kTableWriteOutputs.
  methods.push_back(table_method(
      kSendRow, send_row_inputs(), kTableWriteOutputs,
      R"({"target_table":"tbl_companies","mapping":[{"from":"fld_domain","to_field_id":"fld_site"}],)"
      R"("overwrite":"supplied"})",
      write_result, MethodSuccess{OutcomeClass::created, "Rows sent: {/sent}"}));
  methods.push_back(table_method(
      kSendList, send_list_inputs(), kTableWriteOutputs,
      R"({"list":{"field_id":"fld_contacts","json_path":"/contacts"},"target_table":"tbl_people",)"
      R"("item_key":["email","linkedin_url"],"mapping":[{"from":"email","to_field_id":"fld_email"}]})",
      write_result, MethodSuccess{OutcomeClass::created, "Rows sent: {/sent}"}));
  // `count` appears three times: as an output, as "/count" in the result's value and in the
  // success text. They have to agree.
  methods.push_back(table_method(
      kFindRows, find_rows_inputs(), {"found", "count", "matches"},
      R"({"value":"fld_domain","target_table":"tbl_accounts","target_field":"fld_website",)"
      R"("return_fields":["fld_name"],"limit":10})",
      table_find_result(), MethodSuccess{OutcomeClass::found, "Found {/count}"}));
  // Array positions in the paths are zero-based, so "/experiences/0/job_title" reads the title of
  // the first experience listed. The example is one JSON object split over two raw literals;
  // braces opened in the first are closed in the second.
  methods.push_back(search_method(
      kPeopleSearch,
      {people_filters(),
       company_filters("Filters on each person's company: name, industry, employee_range, employee_count, "
                       "keywords and hq.",
                       R"({"employee_range":["11-50","51-200"]})"),
       max_results(), cursor()},
      {"full_name", "linkedin_url", "headline", "location"},
      {"/first_name", "/last_name", "/full_name", "/headline", "/linkedin_url", "/location/city",
       "/location/state_code", "/location/country_code", "/experiences/0/job_title", "/experiences/0/company_name",
       "/experiences/0/company_domain"},
      R"({"people":{"job_title":{"include":["Founder"]},"location":{"city":{"include":["Portland"]},)"
      R"("country_code":["US"]}},"max_results":50})"));
  // Takes no people filter, so the company filter is its one source of search terms. Its inputs
  // still end with the page size and the cursor that the paging relies on.
  methods.push_back(search_method(
      kCompanySearch,
      {company_filters("Company filters: name, industry, keywords, type, employee_range, employee_count, "
                       "revenue, founded_year, total_funding and hq.",
                       R"({"industry":{"include":["Software Development"]},"hq":{"country_code":["US"]}})"),
       max_results(), cursor()},
      {"name", "domain", "linkedin_url", "industry"},
      {"/name", "/domain", "/website", "/linkedin_url", "/industry", "/size", "/employees_on_linkedin", "/hq/city",
       "/hq/state", "/hq/country_code", "/founded_year"},
      R"({"company":{"industry":{"include":["Software Development"]},"hq":{"city":{"include":["Austin"]},)"
      R"("country_code":["US"]},"employee_range":["51-200"]},"max_results":50})"));
  // Each lookup gets a newly built URL input, because linkedin_lookup() moves it into the method.
  // All four list "found" as their first output.
  methods.push_back(linkedin_lookup(kFindWorkEmail, person_linkedin_url(), {"found", "email"}));
  methods.push_back(linkedin_lookup(kFindPhone, person_linkedin_url(), {"found", "phone"}));
  methods.push_back(linkedin_lookup(
      kPersonEnrichment, person_linkedin_url(),
      {"found", "full_name", "linkedin_url", "headline", "job_title", "company_name", "company_domain", "person"}));
  methods.push_back(
      linkedin_lookup(kCompanyEnrichment, company_linkedin_url(),
                      {"found", "name", "domain", "website", "linkedin_url", "industry", "size", "company"}));
  return methods;
}

// Leaves the credential and the methods to the caller; both callers below set them before they
// return the entry.
ProviderCatalogEntry built_in_entry(std::string id, std::string name, std::string category) {
  ProviderCatalogEntry entry;
  entry.id = SharedText(std::move(id));
  entry.name = std::move(name);
  entry.category = std::move(category);
  entry.logo = std::string(kKorvelaLogo);
  return entry;
}

}  // namespace

ProviderCatalogEntry korvela_catalog_entry() {
  ProviderCatalogEntry entry = built_in_entry("korvela", "Korvela", "Built in");
  // This code is for the entry as a whole; the search and lookup methods still carry a header auth
  // of their own.
  entry.credential = credential_code::kBuiltInEntry;
  entry.methods = korvela_methods();
  return entry;
}

ProviderCatalogEntry custom_http_catalog_entry() {
  ProviderCatalogEntry entry = built_in_entry("custom_http", "HTTP request", "Custom");
  entry.long_running = true;
  entry.credential = credential_code::kApiKey;
  entry.last_code = 9;
  // Built by make_method() directly and with an empty input list, so it declares no inputs and
  // gets no example, outputs or logo.
  entry.methods.push_back(make_method(kRequest, custom_headers(), {}));
  return entry;
}

}  // namespace korvela::catalog
