/*
 * Builds two constant filter trees at compile time, one per search, from leaf nodes, property
 * tables and shared sub-trees linked by pointers. Two recursive walks read them through
 * std::visit: convert_schema turns a node into JSON schema, and filter_accepts tests a value
 * against it. Object nodes drive both recursions. The published schemas and the two check
 * functions then add what a tree cannot express, namely which root properties must be present, and
 * the checks also cap the size of the whole input. The trees are constants, so no call changes
 * what another one sees.
 */
#include "korvela-connectors/src/blitz/search_input.h"

#include <algorithm>
#include <array>
#include <string>

#include "korvela-connector-kit/src/integration/paging.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/writer.h"

namespace korvela::connectors::blitz::search_input {

namespace {

using catalog::IntegrationError;
using platform::json::Array;
using platform::json::Member;
using platform::json::Object;
using platform::json::Value;

// The allowed values of the lists that take only fixed texts, in the provider's
// order.
constexpr std::array<std::string_view, 8> kSizes = {
    "1-10", "11-50", "51-200", "201-500", "501-1000", "1001-5000", "5001-10000", "10001+",
};
constexpr std::array<std::string_view, 7> kContinents = {
    "Africa", "Antarctica", "Asia", "Europe", "North America", "Oceania", "South America",
};
constexpr std::array<std::string_view, 4> kRegions = {"NORAM", "LATAM", "EMEA", "APAC"};
constexpr std::array<std::string_view, 6> kJobLevels = {"C-Team", "VP", "Director", "Manager", "Staff", "Other"};
// The size is written out by hand. An entry added without raising 66 does not compile, but an
// entry removed with 66 left in place does, and leaves an empty text at the end that
// text_list_schema would publish in the enum.
constexpr std::array<std::string_view, 66> kMailHosts = {
    "any",          "google",         "microsoft",   "zoho",       "godaddy",     "proofpoint",  "mimecast",
    "barracuda",    "cloudflare",     "ionos",       "hostinger",  "namecheap",   "fastmail",    "proton",
    "strato",       "ovh",            "siteground",  "opensrs",    "one_com",     "tencent",     "titan",
    "20i",          "rackspace",      "alibaba",     "open_xchange", "infomaniak", "jimdo",      "netease",
    "gandi",        "register_it",    "hetzner",     "yahoo",      "amazon",      "yandex",      "locaweb",
    "uol_host",     "fasthosts",      "kinghost",    "t_online",   "hostopia",    "united_domains", "hostpoint",
    "mijndomein",   "icloud",         "reg123",      "mailhostbox", "transip",    "natro",       "names_co_uk",
    "intermedia",   "hostnet",        "aruba",       "loopia",     "netcup",      "lolipop",     "simply",
    "domeneshop",   "hornetsecurity", "mailchannels", "appriver",  "trendmicro",  "spamexperts", "cisco",
    "sophos",       "mesh",           "mailinblack",
};

// 2^53 - 1, the largest whole number that every JSON reader holds exactly.
constexpr std::uint64_t kLargestExact = 9007199254740991;
constexpr std::uint64_t kLatestYear = 2100;
constexpr std::uint64_t kMaxConnections = 500;
constexpr std::uint64_t kMaxPageResults = 50;

// The leaves.
constexpr FilterNode kTexts{TextList{50, {}}};
constexpr FilterNode kShortTexts{TextList{20, {}}};
// The limit of 50 counts items, not distinct choices. Repeated texts are not refused, so a list
// may hold more items than there are bands.
constexpr FilterNode kSizeBands{TextList{50, kSizes}};
constexpr FilterNode kContinentList{TextList{50, kContinents}};
constexpr FilterNode kRegionList{TextList{50, kRegions}};
constexpr FilterNode kJobLevelList{TextList{50, kJobLevels}};
constexpr FilterNode kMailHostList{TextList{50, kMailHosts}};
constexpr FilterNode kWholeNumber{Integer{0, kLargestExact}};
constexpr FilterNode kYear{Integer{0, kLatestYear}};
constexpr FilterNode kConnections{Integer{0, kMaxConnections}};
constexpr FilterNode kPageResults{Integer{1, kMaxPageResults}};
constexpr FilterNode kFlag{Flag{}};
constexpr FilterNode kCursor{Cursor{}};

// The sub-trees that several filters share.
constexpr std::array<FilterProperty, 2> kIncludeExcludeProperties = {{{"include", &kTexts}, {"exclude", &kTexts}}};
// Fields holds only a span over its property table, so each table has to be a named constant with
// static storage, defined before the node that uses it. Hence the bottom-up order: leaves, shared
// sub-trees, roots.
constexpr FilterNode kIncludeExclude{Fields{kIncludeExcludeProperties}};

// The names "min" and "max" matter beyond the lookup: range_in_order finds them by name, so every
// object node that has both gets the order test.
constexpr std::array<FilterProperty, 2> kRangeProperties = {{{"min", &kWholeNumber}, {"max", &kWholeNumber}}};
constexpr FilterNode kRange{Fields{kRangeProperties}};

constexpr std::array<FilterProperty, 2> kYearRangeProperties = {{{"min", &kYear}, {"max", &kYear}}};
constexpr FilterNode kYearRange{Fields{kYearRangeProperties}};

constexpr std::array<FilterProperty, 4> kPlaceProperties = {{
    {"city", &kIncludeExclude},
    {"country_code", &kTexts},
    {"continent", &kContinentList},
    {"sales_region", &kRegionList},
}};
constexpr FilterNode kPlace{Fields{kPlaceProperties}};

// company_search's headquarters also take a state.
constexpr std::array<FilterProperty, 5> kCompanyHqProperties = {{
    {"city", &kIncludeExclude},
    {"state", &kIncludeExclude},
    {"country_code", &kTexts},
    {"continent", &kContinentList},
    {"sales_region", &kRegionList},
}};
constexpr FilterNode kCompanyHq{Fields{kCompanyHqProperties}};

constexpr std::array<FilterProperty, 2> kMailHostChoiceProperties = {{
    {"include", &kMailHostList},
    {"exclude", &kMailHostList},
}};
constexpr FilterNode kMailHostChoice{Fields{kMailHostChoiceProperties}};
constexpr std::array<FilterProperty, 1> kMxProperties = {{{"provider", &kMailHostChoice}}};
constexpr FilterNode kMx{Fields{kMxProperties}};

// The company filters both searches share, between find_people's leading
// "linkedin_url" and the headquarters, which differ.
constexpr std::array<FilterProperty, 19> kCompanyCommonProperties = {{
    {"name", &kIncludeExclude},
    {"industry", &kIncludeExclude},
    {"type", &kIncludeExclude},
    {"employee_range", &kSizeBands},
    {"employee_count", &kRange},
    {"revenue", &kRange},
    {"min_linkedin_followers", &kWholeNumber},
    {"naics_code", &kIncludeExclude},
    {"sic_code", &kIncludeExclude},
    {"web_traffic", &kRange},
    {"ad_spend", &kRange},
    {"total_funding", &kRange},
    {"last_funding_amount", &kRange},
    {"last_funding_year", &kRange},
    {"last_funding_type", &kIncludeExclude},
    {"lead_investors", &kIncludeExclude},
    {"keywords", &kIncludeExclude},
    {"founded_year", &kRange},
    {"mx", &kMx},
}};

// Joins property tables at compile time into one array as long as all parts together: 19 + 1 = 20
// entries for company_search, 1 + 19 + 1 = 21 for find_people. The entries are copied, but their
// pointers still lead to the same shared nodes.
template <std::size_t... Sizes>
constexpr std::array<FilterProperty, (Sizes + ...)> join(const std::array<FilterProperty, Sizes>&... parts) {
  std::array<FilterProperty, (Sizes + ...)> joined{};
  // The comma fold runs left to right, so each part is copied at the current offset before the
  // offset moves on: 0, 1 and 20 for find_people's three parts. The sizes add up exactly, so no
  // entry keeps its initial null node.
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), joined.begin() + at), at += Sizes), ...);
  return joined;
}

constexpr auto kCompanySearchCompanyProperties =
    join(kCompanyCommonProperties, std::array<FilterProperty, 1>{{{"hq", &kCompanyHq}}});
constexpr FilterNode kCompanySearchCompany{Fields{kCompanySearchCompanyProperties}};

constexpr auto kFindPeopleCompanyProperties =
    join(std::array<FilterProperty, 1>{{{"linkedin_url", &kTexts}}}, kCompanyCommonProperties,
         std::array<FilterProperty, 1>{{{"hq", &kPlace}}});
constexpr FilterNode kFindPeopleCompany{Fields{kFindPeopleCompanyProperties}};

// The people filters of find_people.
constexpr std::array<FilterProperty, 3> kJobTitleProperties = {{
    {"include", &kTexts},
    {"exclude", &kTexts},
    {"include_linkedin_headline", &kFlag},
}};
constexpr FilterNode kJobTitle{Fields{kJobTitleProperties}};

constexpr std::array<FilterProperty, 4> kEducationProperties = {{
    {"include", &kTexts},
    {"exclude", &kTexts},
    {"start_year", &kYearRange},
    {"end_year", &kYearRange},
}};
constexpr FilterNode kEducation{Fields{kEducationProperties}};

constexpr std::array<FilterProperty, 2> kJobDescriptionProperties = {{
    {"include", &kTexts},
    {"exclude", &kShortTexts},
}};
constexpr FilterNode kJobDescription{Fields{kJobDescriptionProperties}};

constexpr std::array<FilterProperty, 10> kPeopleProperties = {{
    {"job_title", &kJobTitle},
    {"job_function", &kTexts},
    {"job_level", &kJobLevelList},
    {"min_connections", &kConnections},
    {"location", &kPlace},
    {"education", &kEducation},
    {"include_active_jobs", &kFlag},
    {"include_past_jobs", &kFlag},
    {"is_recent_hire", &kFlag},
    {"job_description", &kJobDescription},
}};
constexpr FilterNode kPeople{Fields{kPeopleProperties}};

// The roots.
constexpr std::array<FilterProperty, 3> kCompanySearchProperties = {{
    {"company", &kCompanySearchCompany},
    {"max_results", &kPageResults},
    {"cursor", &kCursor},
}};
// A root is an ordinary object node: the tree says which properties may appear, not which must.
// That "company" is needed is stated twice outside it, in company_search_schema and in
// check_company_search.
constexpr FilterNode kCompanySearchRoot{Fields{kCompanySearchProperties}};

constexpr std::array<FilterProperty, 4> kFindPeopleProperties = {{
    {"people", &kPeople},
    {"company", &kFindPeopleCompany},
    {"max_results", &kPageResults},
    {"cursor", &kCursor},
}};
constexpr FilterNode kFindPeopleRoot{Fields{kFindPeopleProperties}};

// The property names quoted in this text are not tied to the tables, so renaming a property such
// as employee_count means changing both descriptions as well.
constexpr std::string_view kCompanySearchDescription =
    "Translate the user's criteria into company filters. company.hq is headquarters (city, state, country_code). "
    "Use employee_count.min/max for exact numeric headcounts, or employee_range for listed size bands. All filters "
    "combine with AND; values within include combine with OR. Omit unspecified filters. max_results is the page "
    "size, not the total; the import follows the cursor across pages until its row limit.";
constexpr std::string_view kFindPeopleDescription =
    "Translate the user's criteria into these fields. Titles and cities accept arbitrary text, including "
    "non-English text. people.location is where the person is based; company.hq is company headquarters. Use "
    "employee_count.min/max for exact numeric headcounts, or employee_range for listed size bands. All filters "
    "combine with AND; values within include combine with OR. Omit unspecified filters. max_results is the page "
    "size, not the total; the import follows the cursor across pages until its row limit.";

// A schema's limits on texts and cursors.
constexpr std::uint64_t kMinTextLength = 1;

// JSON schema counts minLength and maxLength in characters, which matches the scalar count in
// text_item_accepted. Blank texts and control characters have no counterpart here: a text of one
// space meets this schema but fails the check.
Value text_list_schema(const TextList& list) {
  Object items;
  items.append_new("type", Value("string"));
  items.append_new("minLength", Value(kMinTextLength));
  items.append_new("maxLength", Value(static_cast<std::uint64_t>(kMaxFilterTextScalars)));
  // An empty span means free text. An empty enum would allow no value at all, so the key is left
  // out instead.
  if (!list.choices.empty()) {
    Array choices;
    choices.reserve(list.choices.size());
    for (std::string_view choice : list.choices) choices.emplace_back(choice);
    items.append_new("enum", Value(std::move(choices)));
  }
  Object schema;
  schema.append_new("type", Value("array"));
  schema.append_new("items", Value(std::move(items)));
  schema.append_new("minItems", Value(std::uint64_t{1}));
  schema.append_new("maxItems", Value(list.max_items));
  return Value(std::move(schema));
}

// Recurses through convert_properties and convert_property back to convert_schema until it reaches
// leaves. minProperties and additionalProperties mirror fields_accept, which refuses an empty
// object and an unknown key, so both sides have to change together.
Value fields_schema(const Fields& fields) {
  Object schema;
  schema.append_new("type", Value("object"));
  schema.append_new("properties", Value(convert_properties(fields)));
  schema.append_new("minProperties", Value(std::uint64_t{1}));
  schema.append_new("additionalProperties", Value(false));
  return Value(std::move(schema));
}

Value integer_schema(const Integer& range) {
  Object schema;
  schema.append_new("type", Value("integer"));
  schema.append_new("minimum", Value(range.min));
  schema.append_new("maximum", Value(range.max));
  return Value(std::move(schema));
}

Value flag_schema() {
  Object schema;
  schema.append_new("type", Value("boolean"));
  return Value(std::move(schema));
}

Value cursor_schema() {
  Object schema;
  // Both types are listed so that null passes. The length limits then bind only the string case,
  // as JSON schema ignores them for other types.
  schema.append_new("type", Value(Array{Value("string"), Value("null")}));
  schema.append_new("minLength", Value(kMinTextLength));
  schema.append_new("maxLength", Value(static_cast<std::uint64_t>(kit::kMaxCursorBytes)));
  return Value(std::move(schema));
}

Value required_list(std::string_view key) { return Value(Array{Value(key)}); }

// Adds the presence rule and the description behind the four members that fields_schema wrote.
// `rule` is the schema keyword, "required" or "anyOf", and must not repeat one of those four
// names.
Value published_schema(const FilterNode& root, std::string_view rule, Value requirement, std::string_view description) {
  Value schema = convert_schema(root);
  Object& members = *schema.if_object();
  members.append_new(std::string(rule), std::move(requirement));
  members.append_new("description", Value(description));
  return schema;
}

// Whether an object's "min" and "max", when both are unsigned whole numbers, are in
// order.
bool range_in_order(const Object& object) {
  const Value* min = object.find("min");
  const Value* max = object.find("max");
  // A missing bound leaves the range open: {"min": 10} passes, {"min": 10, "max": 5} does not, and
  // equal bounds pass.
  if (min == nullptr || max == nullptr || !min->is_number() || !max->is_number()) return true;
  const std::optional<std::uint64_t> low = min->if_number()->as_u64();
  const std::optional<std::uint64_t> high = max->if_number()->as_u64();
  // A number that does not read as unsigned passes here, because refusing it is the task of
  // integer_accepts, which fields_accept has already run on the members of a range.
  return !low || !high || *low <= *high;
}

const FilterNode* property_node(const Fields& fields, std::string_view name) {
  for (const FilterProperty& property : fields.properties) {
    if (property.name == name) return property.node;
  }
  return nullptr;
}

// Empty objects are refused at every depth, so {"company": {"mx": {}}} fails the whole input. An
// absent property is no reason to refuse.
bool fields_accept(const Fields& fields, const Value& value) {
  const Object* object = value.if_object();
  if (object == nullptr || object->empty()) return false;
  for (const Member& member : *object) {
    const FilterNode* node = property_node(fields, member.key);
    if (node == nullptr || !filter_accepts(*node, member.value)) return false;
  }
  return range_in_order(*object);
}

bool text_item_accepted(const TextList& list, const Value& item) {
  const std::string* text = item.if_string();
  if (text == nullptr || is_blank(*text) || count_scalars(*text) > kMaxFilterTextScalars ||
      has_control_character(*text)) {
    return false;
  }
  // Choices are compared exactly, letter case included: "Europe" passes for a continent, "europe"
  // does not.
  return list.choices.empty() || std::find(list.choices.begin(), list.choices.end(), *text) != list.choices.end();
}

bool text_list_accepts(const TextList& list, const Value& value) {
  const Array* items = value.if_array();
  if (items == nullptr || items->empty() || items->size() > list.max_items) return false;
  return std::all_of(items->begin(), items->end(), [&](const Value& item) { return text_item_accepted(list, item); });
}

// Looks at the written form before the value, so a number written with a sign, a point or an
// exponent is refused, such as -1 or 2.5. Both bounds are inclusive: max_results takes 1 and 50
// but not 0 or 51.
bool integer_accepts(const Integer& range, const Value& value) {
  const platform::json::Number* number = value.if_number();
  if (number == nullptr) return false;
  const std::string written = number->written();
  if (written.empty() || !std::all_of(written.begin(), written.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // Digits beyond 64 bits are held as text, which reads as no unsigned integer.
  const std::optional<std::uint64_t> whole = number->as_u64();
  return whole && *whole >= range.min && *whole <= range.max;
}

// A cursor as the paging check keeps it: no white space to trim, 1 to 1024 bytes,
// no control byte.
bool cursor_accepts(const Value& value) {
  if (value.is_null()) return true;
  const std::string* text = value.if_string();
  if (text == nullptr) return false;
  auto checked = kit::check_page_cursor(*text);
  // Comparing with the input refuses a cursor that the paging check would trim, so the caller's
  // text is never silently replaced by another one.
  return checked && *checked == *text;
}

// std::visit needs an overload for each alternative of FilterNode::form. A new alternative
// therefore does not compile until both this visitor and Accepts handle it.
struct SchemaOf {
  Value operator()(const Fields& fields) const { return fields_schema(fields); }
  Value operator()(const TextList& list) const { return text_list_schema(list); }
  Value operator()(const Integer& range) const { return integer_schema(range); }
  Value operator()(const Flag&) const { return flag_schema(); }
  Value operator()(const Cursor&) const { return cursor_schema(); }
};

// Holds the value by reference, so it must not outlive it; filter_accepts builds one for a single
// visit.
struct Accepts {
  const Value& value;
  bool operator()(const Fields& fields) const { return fields_accept(fields, value); }
  bool operator()(const TextList& list) const { return text_list_accepts(list, value); }
  bool operator()(const Integer& range) const { return integer_accepts(range, value); }
  bool operator()(const Flag&) const { return value.is_bool(); }
  bool operator()(const Cursor&) const { return cursor_accepts(value); }
};

bool fits_search_input(const Value& input) {
  // Measures the input rewritten as compact JSON, so white space in the caller's original text
  // does not count. Exactly 8192 bytes still fit.
  return platform::json::write_compact(input).size() <= kMaxSearchInputBytes;
}

}  // namespace

const FilterNode& company_search_root() { return kCompanySearchRoot; }
const FilterNode& find_people_root() { return kFindPeopleRoot; }

Value convert_schema(const FilterNode& node) { return std::visit(SchemaOf{}, node.form); }

Object convert_properties(const Fields& fields) {
  Object properties;
  properties.reserve(fields.properties.size());
  for (const FilterProperty& property : fields.properties) {
    Member member = convert_property(property);
    properties.append_new(std::move(member.key), std::move(member.value));
  }
  return properties;
}

Member convert_property(const FilterProperty& property) {
  return Member{std::string(property.name), convert_schema(*property.node)};
}

Value company_search_schema() {
  return published_schema(kCompanySearchRoot, "required", required_list("company"), kCompanySearchDescription);
}

Value find_people_schema() {
  // Each branch of the anyOf holds nothing but a "required" list. An input with both people and
  // company meets both branches, which anyOf allows and oneOf would not.
  Object people;
  people.append_new("required", required_list("people"));
  Object company;
  company.append_new("required", required_list("company"));
  return published_schema(kFindPeopleRoot, "anyOf", Value(Array{Value(std::move(people)), Value(std::move(company))}),
                          kFindPeopleDescription);
}

bool filter_accepts(const FilterNode& node, const Value& value) { return std::visit(Accepts{value}, node.form); }

platform::Status<IntegrationError> check_company_search(const Value& input) {
  // The order matters: an oversized input is refused before the tree is walked, and the tree test
  // proves that the input is an object before "company" is looked up. The last test catches
  // {"max_results": 10}, which the tree alone accepts.
  if (!fits_search_input(input) || !filter_accepts(kCompanySearchRoot, input) || input.get("company") == nullptr) {
    return platform::fail(IntegrationError::bad_value(kCompanySearchRefused));
  }
  return platform::Done{};
}

platform::Status<IntegrationError> check_find_people(const Value& input) {
  // One of the two filter groups is enough: {"people": {"is_recent_hire": true}} passes, while
  // {"cursor": null} gets through the tree and fails on the last test.
  if (!fits_search_input(input) || !filter_accepts(kFindPeopleRoot, input) ||
      (input.get("people") == nullptr && input.get("company") == nullptr)) {
    return platform::fail(IntegrationError::bad_value(kFindPeopleRefused));
  }
  return platform::Done{};
}

}  // namespace korvela::connectors::blitz::search_input
