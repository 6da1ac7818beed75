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

constexpr std::string_view kKorvelaLogo = "korvela";
constexpr std::string_view kTableSource = "Korvela's own table method: the answer is built in process";

// --- Inputs -------------------------------------------------------------------

InputSource object_source(std::string name, std::vector<std::string> depends_on = {}) {
  return InputSource{InputSource::Object{std::move(name), std::move(depends_on)}};
}

// Takes a literal but not a field of the row.
IntegrationInput value_only(IntegrationInput input) {
  input.accepts_field = false;
  input.accepts_value = true;
  return input;
}

// Takes a field of the row but no literal.
IntegrationInput field_only(IntegrationInput input) {
  input.accepts_field = true;
  input.accepts_value = false;
  return input;
}

IntegrationInput target_table() {
  return value_only({.key = "target_table",
                     .type = InputType::string,
                     .description = "The table of this workspace the rows go to or are read from.",
                     .example = R"("tbl_companies")",
                     .required = true,
                     .source = object_source("korvela_table")});
}

IntegrationInput mapping() {
  IntegrationInput from{.key = "from",
                        .type = InputType::string,
                        .description = "What is sent: a field of this table (Send row) or a dotted path in each "
                                       "list item (Send list).",
                        .example = R"("company.domain")",
                        .required = true};
  IntegrationInput to_field_id{.key = "to_field_id",
                               .type = InputType::string,
                               .description = "The target table's field it fills.",
                               .example = R"("fld_site")",
                               .required = true,
                               .source = object_source("korvela_field", {"target_table"})};
  return value_only({.key = "mapping",
                     .type = InputType::array,
                     .description = "Which values fill which target fields, at most 256.",
                     .example = R"([{"from":"fld_domain","to_field_id":"fld_site"}])",
                     .required = true,
                     .children = {std::move(from), std::move(to_field_id)}});
}

IntegrationInput match_field() {
  return value_only({.key = "match_field",
                     .type = InputType::string,
                     .description = "A target field whose value finds the row to update instead of adding one.",
                     .example = R"("fld_site")",
                     .source = object_source("korvela_field", {"target_table"})});
}

IntegrationInput overwrite() {
  return value_only({.key = "overwrite",
                     .type = InputType::enum_,
                     .description = "On a matched row: replace the mapped fields, or fill only the empty ones.",
                     .choices = {"supplied", "fill_empty"},
                     .example = R"("supplied")",
                     .default_value = R"("supplied")"});
}

IntegrationInput send_list_list() {
  return field_only({.key = "list",
                     .type = InputType::array,
                     .description = "The JSON list in this row whose items become rows, at most 100.",
                     .example = R"({"field_id":"fld_contacts","json_path":"/contacts"})",
                     .required = true});
}

IntegrationInput item_key() {
  return value_only({.key = "item_key",
                     .type = InputType::array,
                     .description = "Dotted paths tried in order for the value that identifies an item across runs.",
                     .example = R"(["email","linkedin_url"])",
                     .required = true});
}

std::vector<IntegrationInput> find_rows_inputs() {
  std::vector<IntegrationInput> inputs;
  inputs.push_back(field_only({.key = "value",
                               .type = InputType::string,
                               .description = "This row's value to look for.",
                               .example = R"("fld_domain")",
                               .required = true}));
  inputs.push_back(target_table());
  inputs.push_back(value_only({.key = "target_field",
                               .type = InputType::string,
                               .description = "The target table's field compared with the value.",
                               .example = R"("fld_site")",
                               .required = true,
                               .source = object_source("korvela_field", {"target_table"})}));
  inputs.push_back(value_only({.key = "return_fields",
                               .type = InputType::array,
                               .description = "The target fields returned for each matched row.",
                               .example = R"(["fld_company"])"}));
  inputs.push_back(value_only({.key = "limit",
                               .type = InputType::integer,
                               .description = "How many matched rows to return, 1 to 10; the count is always exact.",
                               .example = "10",
                               .default_value = "10"}));
  return inputs;
}

IntegrationInput people_filters() {
  return {.key = "people",
          .type = InputType::object,
          .description = "People filters: job_title, job_function, job_level, min_connections, location and education.",
          .label = "People filters",
          .example = R"({"job_title":{"include":["Founder"]},"location":{"country_code":["US"]}})"};
}

IntegrationInput company_filters(std::string description, std::string example) {
  return {.key = "company",
          .type = InputType::object,
          .description = std::move(description),
          .label = "Company filters",
          .example = std::move(example)};
}

IntegrationInput max_results() {
  return {.key = "max_results",
          .type = InputType::integer,
          .description = "How many results each page holds, 1 to 50; not the import's total.",
          .label = "Results per page",
          .example = "50"};
}

IntegrationInput cursor() {
  return {.key = "cursor",
          .type = InputType::string,
          .description = "Where the next page starts, from the previous page's answer.",
          .example = R"("eyJwYWdlIjoyfQ")"};
}

IntegrationInput person_linkedin_url() {
  return {.key = "person_linkedin_url",
          .type = InputType::url,
          .description = "The person's LinkedIn profile URL.",
          .label = "Person LinkedIn URL",
          .example = R"("https://www.linkedin.com/in/jane-doe-example")",
          .required = true};
}

IntegrationInput company_linkedin_url() {
  return {.key = "company_linkedin_url",
          .type = InputType::url,
          .description = "The company's LinkedIn page URL.",
          .label = "Company LinkedIn URL",
          .example = R"("https://www.linkedin.com/company/example-inc")",
          .required = true};
}

// --- Results ------------------------------------------------------------------

ResultRule rule(std::string at, TestFile test, OutcomeClass outcome) {
  return ResultRule{std::move(at), std::move(test), outcome, false};
}

TestFile equals(std::string text) { return TestFile{.variant = TestFile::Variant::equals, .text = std::move(text)}; }

std::shared_ptr<const IntegrationResult> table_write_result() {
  return std::make_shared<const IntegrationResult>(IntegrationResult{
      .capability = Capability::action,
      .source = std::string(kTableSource),
      .fields = {{"value", "/sent"}},
      .rules = {rule("/status", equals("created"), OutcomeClass::created),
                rule("/status", equals("updated"), OutcomeClass::updated),
                rule("/status", equals("unchanged"), OutcomeClass::already_exists)},
  });
}

std::shared_ptr<const IntegrationResult> table_find_result() {
  return std::make_shared<const IntegrationResult>(IntegrationResult{
      .capability = Capability::record,
      .source = std::string(kTableSource),
      .fields = {{"value", "/count"}},
      .rules = {rule("/found", TestFile{.variant = TestFile::Variant::is, .value = true}, OutcomeClass::found),
                rule("/", TestFile{.variant = TestFile::Variant::any}, OutcomeClass::not_found)},
  });
}

// --- Methods ------------------------------------------------------------------

ProviderAuth custom_headers() { return ProviderAuth{ProviderAuth::CustomHeaders{}}; }
ProviderAuth api_key_header() { return ProviderAuth{ProviderAuth::Header{"x-api-key", ""}}; }

// A korvela method: the path "/", the korvela logo.
IntegrationMethod korvela_method(IntegrationMethod method) {
  method.path = "/";
  method.logo = std::string(kKorvelaLogo);
  return method;
}

const std::vector<std::string> kTableWriteOutputs = {"status",  "target_table_id", "sent",    "created",
                                                     "updated", "unchanged",       "skipped", "record_ids"};

IntegrationMethod send_row(std::shared_ptr<const IntegrationResult> result) {
  return korvela_method({
      .id = "send_row",
      .label = "Send row to table",
      .description = "Write this row, or the fields you choose from it, as a row of another table. A re-run "
                     "updates the row it wrote before (or the row whose match field holds the same value) "
                     "instead of adding one. Writes rows to another table and writes history; spends no credits.",
      .kind = MethodKind::row_action,
      .verb = Verb::post,
      .pagination = PaginationKind::none,
      .auth = custom_headers(),
      .inputs = {target_table(), mapping(), match_field(), overwrite()},
      .output_fields = kTableWriteOutputs,
      .example = R"({"target_table":"tbl_companies","mapping":[{"from":"fld_domain","to_field_id":"fld_site"}],)"
                 R"("overwrite":"supplied"})",
      .result = std::move(result),
      .success = MethodSuccess{OutcomeClass::created, "Rows sent: {/sent}"},
  });
}

IntegrationMethod send_list(std::shared_ptr<const IntegrationResult> result) {
  return korvela_method({
      .id = "send_list",
      .label = "Send list to table",
      .description = "Write each item of a JSON list in this row as its own row of another table. At most 100 "
                     "items per row; an item is known across runs by the first non-empty item key, so a re-run "
                     "updates the rows it wrote before. Writes rows to another table and writes history; spends "
                     "no credits.",
      .kind = MethodKind::row_action,
      .verb = Verb::post,
      .pagination = PaginationKind::none,
      .auth = custom_headers(),
      .inputs = {send_list_list(), target_table(), item_key(), mapping(), overwrite()},
      .output_fields = kTableWriteOutputs,
      .example = R"({"list":{"field_id":"fld_contacts","json_path":"/contacts"},"target_table":"tbl_people",)"
                 R"("item_key":["email","linkedin_url"],"mapping":[{"from":"email","to_field_id":"fld_email"}]})",
      .result = std::move(result),
      .success = MethodSuccess{OutcomeClass::created, "Rows sent: {/sent}"},
  });
}

IntegrationMethod find_rows() {
  return korvela_method({
      .id = "find_rows",
      .label = "Find rows in table",
      .description = "Find the rows of another table whose field matches this row's value. Domains, URLs, "
                     "emails and LinkedIn URLs match after normalising, so a bare company domain such as "
                     "example.com matches https://www.example.com/ in the other table. Returns found, the exact "
                     "count and up to 10 matched rows; on the same table the row counts itself. Reads only; "
                     "spends no credits.",
      .kind = MethodKind::row_enrich,
      .verb = Verb::get,
      .pagination = PaginationKind::none,
      .auth = custom_headers(),
      .inputs = find_rows_inputs(),
      .output_fields = {"found", "count", "matches"},
      .example = R"({"value":"fld_domain","target_table":"tbl_accounts","target_field":"fld_website",)"
                 R"("return_fields":["fld_name"],"limit":10})",
      .result = table_find_result(),
      .success = MethodSuccess{OutcomeClass::found, "Found {/count}"},
  });
}

IntegrationMethod people_search() {
  return korvela_method({
      .id = "people_search",
      .label = "People Search",
      .description =
          "Find people by title, location and company. Search people with Korvela credits (Cloud workspaces). "
          "The people filter takes job_title include and exclude lists, job_function, job_level, "
          "min_connections, location (bare city names only, no state filter; ISO country codes) and education. "
          "The company filter takes name, industry and keyword include and exclude lists, employee_range bands "
          "(1-10, 11-50, 51-200, 201-500, 501-1000, 1001-5000, 5001-10000, 10001+), numeric employee_count min "
          "and max, and the headquarters city and country. Give at least one filter. max_results is 1 to 50 "
          "per page and not the import total: the import follows the cursor from page to page. Each result is "
          "one person, and output_paths lists its useful fields. No email or phone: add them with Find Work "
          "Email and Find Phone.",
      .kind = MethodKind::list_import,
      .verb = Verb::post,
      .pagination = PaginationKind::cursor,
      .auth = api_key_header(),
      .inputs = {people_filters(),
                 company_filters("Filters on each person's company: name, industry, employee_range, "
                                 "employee_count, keywords and hq.",
                                 R"({"employee_range":["11-50","51-200"]})"),
                 max_results(), cursor()},
      .output_fields = {"full_name", "linkedin_url", "headline", "location"},
      .output_paths = {"/first_name", "/last_name", "/full_name", "/headline", "/linkedin_url", "/location/city",
                       "/location/state_code", "/location/country_code", "/experiences/0/job_title",
                       "/experiences/0/company_name", "/experiences/0/company_domain"},
      .result_path = "/results",
      .example = R"({"people":{"job_title":{"include":["Founder"]},"location":{"city":{"include":["Portland"]},)"
                 R"("country_code":["US"]}},"max_results":50})",
  });
}

IntegrationMethod company_search() {
  return korvela_method({
      .id = "company_search",
      .label = "Company Search",
      .description =
          "Find companies by industry, size and location. Search companies with Korvela credits (Cloud "
          "workspaces). The company filter takes industry, keywords, name and type include and exclude lists, "
          "the headquarters city, state and country (ISO codes), employee_range bands (1-10, 11-50, 51-200, "
          "201-500, 501-1000, 1001-5000, 5001-10000, 10001+), and numeric min and max for employee_count, "
          "revenue, founded_year and total_funding. Give at least one filter. max_results is 1 to 50 per page "
          "and not the import total. Each result is one company, and output_paths lists its useful fields. No "
          "people, email or phone.",
      .kind = MethodKind::list_import,
      .verb = Verb::post,
      .pagination = PaginationKind::cursor,
      .auth = api_key_header(),
      .inputs = {company_filters("Company filters: name, industry, keywords, type, employee_range, employee_count, "
                                 "revenue, founded_year, total_funding and hq.",
                                 R"({"industry":{"include":["Software Development"]},"hq":{"country_code":["US"]}})"),
                 max_results(), cursor()},
      .output_fields = {"name", "domain", "linkedin_url", "industry"},
      .output_paths = {"/name", "/domain", "/website", "/linkedin_url", "/industry", "/size",
                       "/employees_on_linkedin", "/hq/city", "/hq/state", "/hq/country_code", "/founded_year"},
      .result_path = "/results",
      .example = R"({"company":{"industry":{"include":["Software Development"]},"hq":{"city":{"include":["Austin"]},)"
                 R"("country_code":["US"]},"employee_range":["51-200"]},"max_results":50})",
  });
}

// A row enrichment on a LinkedIn URL.
IntegrationMethod linkedin_lookup(std::string id, std::string label, std::string description,
                                  IntegrationInput input, std::vector<std::string> output_fields) {
  std::string example = "{\"" + input.key + "\":" + input.example.value_or("null") + "}";
  return korvela_method({
      .id = std::move(id),
      .label = std::move(label),
      .description = std::move(description),
      .kind = MethodKind::row_enrich,
      .verb = Verb::post,
      .pagination = PaginationKind::none,
      .auth = api_key_header(),
      .inputs = {std::move(input)},
      .output_fields = std::move(output_fields),
      .example = std::move(example),
  });
}

}  // namespace

ProviderCatalogEntry korvela_catalog_entry() {
  ProviderCatalogEntry entry{
      .id = SharedText("korvela"),
      .name = "Korvela",
      .category = "Built in",
      .logo = std::string(kKorvelaLogo),
      .long_running = false,
      .credential = credential_code::kBuiltInEntry,
  };
  const auto write_result = table_write_result();
  entry.methods.push_back(send_row(write_result));
  entry.methods.push_back(send_list(write_result));
  entry.methods.push_back(find_rows());
  entry.methods.push_back(people_search());
  entry.methods.push_back(company_search());
  entry.methods.push_back(linkedin_lookup("find_work_email", "Find Work Email",
                                          "Find a work email from a LinkedIn profile URL.", person_linkedin_url(),
                                          {"found", "email"}));
  entry.methods.push_back(linkedin_lookup("find_phone", "Find Phone",
                                          "Find a mobile or direct phone number from a LinkedIn profile URL.",
                                          person_linkedin_url(), {"found", "phone"}));
  entry.methods.push_back(linkedin_lookup(
      "person_enrichment", "Person Enrichment",
      "Get a person's full profile and career history from a LinkedIn profile URL.", person_linkedin_url(),
      {"found", "full_name", "linkedin_url", "headline", "job_title", "company_name", "company_domain", "person"}));
  entry.methods.push_back(linkedin_lookup(
      "company_enrichment", "Company Enrichment", "Get a full company profile from a company LinkedIn URL.",
      company_linkedin_url(),
      {"found", "name", "domain", "website", "linkedin_url", "industry", "size", "company"}));
  return entry;
}

ProviderCatalogEntry custom_http_catalog_entry() {
  ProviderCatalogEntry entry{
      .id = SharedText("custom_http"),
      .name = "HTTP request",
      .category = "Custom",
      .logo = std::string(kKorvelaLogo),
      .long_running = true,
      .credential = credential_code::kApiKey,
      .last_code = 9,
  };
  entry.methods.push_back(IntegrationMethod{
      .id = "request",
      .label = "HTTP request",
      .description = "Call any HTTPS API with BYOK auth headers.",
      .kind = MethodKind::row_enrich,
      .verb = Verb::post,
      .path = "/",
      .pagination = PaginationKind::none,
      .auth = custom_headers(),
  });
  return entry;
}

}  // namespace korvela::catalog
