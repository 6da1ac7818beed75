/*
 * Looks each method id up in two constant tables, and the row found decides how the input is
 * checked and how the answer is shaped. For a search, request_body runs the row's check and then
 * copies the accepted filters with search_body; for a lookup it sends one checked URL under the
 * name it came in. On the way back, answer builds the work e-mail's object from nothing and passes
 * the other lookups to lift_lookup_fields, which copies nested values to the top of a copy of the
 * answer. No state is kept between calls.
 */
#include "korvela-connectors/src/blitz/mod.h"

#include <array>
#include <string>

#include "korvela-connectors/src/blitz/search_input.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/pointer.h"

namespace korvela::connectors::blitz {

namespace {

using catalog::IntegrationError;
using kit::HookOutcome;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kProvider = "blitz";
// Written as "operation" in the work e-mail answer, so it has to match the id of the kLookups row
// that has no mode.
constexpr std::string_view kWorkEmailMethod = "find_work_email";
constexpr std::uint64_t kLargestPort = 65535;

// The searches and the check each one's input passes.
struct Search {
  std::string_view method;
  // Has to run before search_body, which copies what it is given without testing its shape.
  platform::Status<IntegrationError> (*check)(const Value& input);
  Value (*schema)();
};
constexpr std::array<Search, 2> kSearches = {{
    {"find_people", &search_input::check_find_people, &search_input::find_people_schema},
    {"company_search", &search_input::check_company_search, &search_input::company_search_schema},
}};

// The lookups, the input that holds their LinkedIn URL, and how their answers are
// shaped (none: the work e-mail's own answer).
struct Lookup {
  std::string_view method;
  std::string_view url_input;
  std::optional<LookupMode> mode;
};
constexpr std::array<Lookup, 4> kLookups = {{
    {"find_work_email", "person_linkedin_url", std::nullopt},
    {"find_phone", "person_linkedin_url", LookupMode::phone},
    {"person_enrichment", "person_linkedin_url", LookupMode::person},
    {"company_enrichment", "company_linkedin_url", LookupMode::company},
}};

// The fields lifted out of a person, the job chosen among its experiences, and a
// company.
constexpr std::array<PointerField, 8> kPersonFields = {{
    {"full_name", "/full_name"},
    {"first_name", "/first_name"},
    {"last_name", "/last_name"},
    {"headline", "/headline"},
    {"linkedin_url", "/linkedin_url"},
    {"city", "/location/city"},
    {"state_code", "/location/state_code"},
    {"country_code", "/location/country_code"},
}};
// These keys do not clash with kPersonFields, so both sets can sit at the top of one answer: the
// person's "linkedin_url" beside the job's "company_linkedin_url".
constexpr std::array<PointerField, 4> kJobFields = {{
    {"job_title", "/job_title"},
    {"company_name", "/company_name"},
    {"company_domain", "/company_domain"},
    {"company_linkedin_url", "/company_linkedin_url"},
}};
constexpr std::array<PointerField, 11> kCompanyFields = {{
    {"name", "/name"},
    {"domain", "/domain"},
    {"website", "/website"},
    {"linkedin_url", "/linkedin_url"},
    {"industry", "/industry"},
    {"size", "/size"},
    {"type", "/type"},
    {"employees_on_linkedin", "/employees_on_linkedin"},
    {"founded_year", "/founded_year"},
    {"city", "/hq/city"},
    {"country_code", "/hq/country_code"},
}};

// Works for both tables because each row type has a "method". The pointer leads into a constant
// table, so it stays valid; null means the id has no row.
template <class Row, std::size_t N>
const Row* find_row(const std::array<Row, N>& rows, std::string_view method) {
  for (const Row& row : rows) {
    if (row.method == method) return &row;
  }
  return nullptr;
}

// Blankness only decides whether there is a text; the one returned still has its outer white
// space.
const std::string* non_blank_text(const Value* value) {
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  return text != nullptr && !is_blank(*text) ? text : nullptr;
}

// The host of a URL whose ASCII letters are lowered, when its scheme, if any, is
// http or https, it names no user and its port, if any, is one.
std::optional<std::string_view> url_host(std::string_view url) {
  if (const std::size_t scheme_end = url.find("://"); scheme_end != std::string_view::npos) {
    const std::string_view scheme = url.substr(0, scheme_end);
    // The comparison is case-sensitive, which is why the caller lowers the URL first.
    if (scheme != "http" && scheme != "https") return std::nullopt;
    url.remove_prefix(scheme_end + 3);
  }
  const std::string_view authority = url.substr(0, url.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  const std::size_t colon = authority.find(':');
  if (colon == std::string_view::npos) return authority;
  const std::optional<std::uint64_t> port = read_u64_text(authority.substr(colon + 1));
  if (!port || *port > kLargestPort) return std::nullopt;
  return authority.substr(0, colon);
}

bool is_linkedin_host(std::string_view host) {
  if (host == kLinkedInDomain) return true;
  return host.size() > kLinkedInDomain.size() && host.ends_with(kLinkedInDomain) &&
         host[host.size() - kLinkedInDomain.size() - 1] == '.';
}

// The trimmed URL at the key, when it is a LinkedIn URL; BadValue naming the key.
platform::Result<std::string_view, IntegrationError> linkedin_url_input(const Value& input, std::string_view key) {
  const Value* value = input.get(key);
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  if (text != nullptr) {
    const std::string_view trimmed = trim_white_space(*text);
    if (!trimmed.empty() && trimmed.size() <= kMaxLinkedInUrlBytes && !has_control_character(trimmed)) {
      const std::string lowered = ascii_lower(trimmed);
      const std::optional<std::string_view> host = url_host(lowered);
      // The host is a view into the lowered copy and is used only here. The returned URL is a view
      // into the input with its letter case as given, so the input must outlive it.
      if (host && is_linkedin_host(*host)) return trimmed;
    }
  }
  return platform::fail(IntegrationError::bad_value(key));
}

HookOutcome<Value> lookup_body(const Lookup& lookup, const Value& input) {
  auto url = linkedin_url_input(input, lookup.url_input);
  if (!url) return std::move(url).error();
  Object body;
  body.append_new(std::string(lookup.url_input), make_json_string(*url));
  return Value(std::move(body));
}

// The answer's "found" when it is a boolean; false otherwise.
bool found_flag(const Value& answer) {
  const Value* found = answer.get("found");
  return found != nullptr && found->is_bool() && *found->if_bool();
}

Value work_email_answer(const Value& answer) {
  // Starts from an empty object, so other keys of the provider's answer are dropped, unlike in
  // lift_lookup_fields.
  Object shaped;
  shaped.append_new("provider", Value(kProvider));
  shaped.append_new("operation", Value(kWorkEmailMethod));
  shaped.append_new("found", Value(found_flag(answer)));
  if (const std::string* email = non_blank_text(answer.get("email"))) shaped.append_new("email", Value(*email));
  return Value(std::move(shaped));
}

// The experience whose job is current, else the first one; none for an empty list.
const Value* chosen_job(const Value& person) {
  const Value* experiences = person.get("experiences");
  const platform::json::Array* entries = experiences != nullptr ? experiences->if_array() : nullptr;
  if (entries == nullptr || entries->empty()) return nullptr;
  // The first current job wins: with flags false, true, true the second entry is chosen. The
  // result points into the person, which must outlive it.
  for (const Value& entry : *entries) {
    const Value* current = entry.get("job_is_current");
    if (current != nullptr && current->is_bool() && *current->if_bool()) return &entry;
  }
  return &entries->front();
}

void copy_object_fields(Object& answer, const Value* source, std::span<const PointerField> fields) {
  // chosen_job may give null or an entry that is no object; testing here lets callers pass its
  // result straight on.
  if (source != nullptr && source->is_object()) copy_pointer_fields(answer, *source, fields);
}

}  // namespace

std::optional<Value> input_schema(std::string_view method) {
  const Search* search = find_row(kSearches, method);
  if (search == nullptr) return std::nullopt;
  return search->schema();
}

HookOutcome<Value> request_body(std::string_view method, const Value& input) {
  if (const Search* search = find_row(kSearches, method)) {
    // A refusal ends the call here, so no body is built from filters that failed their check.
    if (auto checked = search->check(input); !checked) return std::move(checked).error();
    return search_body(input);
  }
  if (const Lookup* lookup = find_row(kLookups, method)) return lookup_body(*lookup, input);
  return kit::kNotHandled;
}

Value search_body(const Value& input) {
  Object body;
  for (std::string_view key : {"people", "company"}) {
    const Value* filter = input.get(key);
    const Object* object = filter != nullptr ? filter->if_object() : nullptr;
    // An empty filter object is left out as if it had not been given.
    if (object != nullptr && !object->empty()) body.append_new(std::string(key), copy_json_value(*filter));
  }
  if (const Value* max_results = input.get("max_results"); max_results != nullptr && !max_results->is_null()) {
    body.append_new("max_results", copy_json_value(*max_results));
  }
  if (const std::string* cursor = non_blank_text(input.get("cursor"))) body.append_new("cursor", Value(*cursor));
  return Value(std::move(body));
}

HookOutcome<Value> answer(std::string_view method, const Value& answer) {
  const Lookup* lookup = find_row(kLookups, method);
  if (lookup == nullptr) return kit::kNotHandled;
  if (!lookup->mode) return work_email_answer(answer);
  return lift_lookup_fields(method, *lookup->mode, answer);
}

Value lift_lookup_fields(std::string_view method, LookupMode mode, const Value& answer) {
  // Writes go to this copy while the reads below use the untouched answer, so lifting a field
  // cannot disturb its source. An answer that is no object starts empty and ends with just
  // "provider", "operation" and a false "found".
  Object lifted = answer.is_object() ? *answer.if_object() : Object();
  lifted.set("provider", Value(kProvider));
  lifted.set("operation", make_json_string(method));
  lifted.set("found", Value(found_flag(answer)));
  // Done for every mode, not only for the phone lookup.
  if (const Value* phone = lifted.find("phone"); phone != nullptr && non_blank_text(phone) == nullptr) {
    lifted.remove("phone");
  }
  switch (mode) {
    case LookupMode::company:
      // Lifted values replace top-level ones of the same key, so the company's "name" wins over a
      // "name" already in the answer. The nested "company" object itself stays.
      copy_object_fields(lifted, answer.get("company"), kCompanyFields);
      break;
    case LookupMode::person:
      if (const Value* person = answer.get("person"); person != nullptr && person->is_object()) {
        copy_pointer_fields(lifted, *person, kPersonFields);
        copy_object_fields(lifted, chosen_job(*person), kJobFields);
      }
      break;
    // The number is already at the top of the answer, so there is nothing to lift.
    case LookupMode::phone:
      break;
  }
  return Value(std::move(lifted));
}

void copy_pointer_fields(Object& answer, const Value& source, std::span<const PointerField> fields) {
  for (const PointerField& field : fields) {
    // The pointer walks into nested objects: "/hq/city" on {"hq": {"city": "Oslo"}} finds "Oslo",
    // which is set as "city". A skipped row leaves what the answer already holds under that key.
    const Value* found = platform::json::resolve_pointer(source, field.pointer);
    if (found == nullptr) continue;
    // False and 0 count as values and are copied; null, lists, objects and blank texts are not.
    if (found->is_bool() || found->is_number() || non_blank_text(found) != nullptr) {
      answer.set(std::string(field.key), copy_json_value(*found));
    }
  }
}

void fill_hooks(kit::ProviderHooks& hooks) {
  // This module sets no input check hook: its refusals come from request_body.
  hooks.input_schema = &input_schema;
  hooks.request_body = &request_body;
  hooks.answer = &answer;
}

}  // namespace korvela::connectors::blitz
