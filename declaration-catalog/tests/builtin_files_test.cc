// The 24 built-in connector files: each reads and checks cleanly and holds the
// fixed content of its catalog row: the provider's entry, authentication, send
// rules, methods in order and the parts it declares.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "declaration-catalog/tests/builtin_files.h"
#include "platform/json/pointer.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"
#include "platform/text/white_space.h"

namespace korvela::catalog {
namespace {

namespace json = platform::json;
using builtin::describe_field;
using builtin::describe_rule;
using builtin::expect_aspect;
using builtin::in_quotes;
using builtin::joined;

// Short names for the model's enumerators keep each method on one line of the tables below.
constexpr auto kRowEnrich = model::MethodKind::row_enrich;
constexpr auto kRowAction = model::MethodKind::row_action;
constexpr auto kListImport = model::MethodKind::list_import;
constexpr auto kProviderAction = model::MethodKind::provider_action;
constexpr auto kGet = model::Verb::get;
constexpr auto kPost = model::Verb::post;
constexpr auto kPut = model::Verb::put;
constexpr auto kPatch = model::Verb::patch;
constexpr auto kDelete = model::Verb::delete_;
constexpr auto kNoPaging = model::PaginationKind::none;
constexpr auto kCursor = model::PaginationKind::cursor;
constexpr auto kPage = model::PaginationKind::page;
constexpr auto kOffset = model::PaginationKind::offset;

// Stands for the name of the actor a path runs: the actor is ours to choose, but
// it must be written into the path as it is, not as a placeholder.
constexpr std::string_view kActor = "(actor)";

// The paging has a default and therefore stands last, so that a row for a method without paging
// can leave it out.
struct MethodRow {
  std::string_view id;
  model::MethodKind kind;
  model::Verb verb;
  // Compared character for character, with placeholders such as {id} and any trailing slash; only
  // the actor marker is treated in a special way.
  std::string_view path;
  model::PaginationKind paging = kNoPaging;
};

// The order of rows in these tables is part of the expectation: the ids are joined in order and
// compared with those of the file, so moving a method in a file means moving its row as well.
constexpr MethodRow kLeadmagic[] = {
    {"email_finder", kRowEnrich, kPost, "/v1/people/email-finder"},
    {"email_validation", kRowEnrich, kPost, "/v1/people/email-validation"},
    {"profile_search", kRowEnrich, kPost, "/v1/people/profile-search"},
    {"email_from_profile", kRowEnrich, kPost, "/v1/people/b2b-profile-email"},
    {"mobile_finder", kRowEnrich, kPost, "/v1/people/mobile-finder"},
    {"company_search", kRowEnrich, kPost, "/v1/companies/company-search"},
    {"job_change_detector", kRowEnrich, kPost, "/v1/people/job-change-detector"},
    {"role_finder", kRowEnrich, kPost, "/v1/people/role-finder"},
    {"profile_lookup", kRowEnrich, kPost, "/v1/people/b2b-profile"},
    {"technographics", kRowEnrich, kPost, "/v1/companies/technographics"},
};
constexpr MethodRow kMillionverifier[] = {
    {"email_validation", kRowEnrich, kGet, "/api/v3"},
};
constexpr MethodRow kFindymail[] = {
    {"email_finder", kRowEnrich, kPost, "/api/search/name"},
    {"email_finder_linkedin", kRowEnrich, kPost, "/api/search/business-profile"},
    {"email_validation", kRowEnrich, kPost, "/api/verify"},
    {"phone_finder", kRowEnrich, kPost, "/api/search/phone"},
    {"reverse_email_lookup", kRowEnrich, kPost, "/api/search/reverse-email"},
    {"company_lookup", kRowEnrich, kPost, "/api/search/company"},
    {"tech_lookup", kRowEnrich, kPost, "/api/technologies"},
};
constexpr MethodRow kBounceban[] = {
    {"email_validation", kRowEnrich, kGet, "/v1/verify/single"},
};
// Both methods send the same verb to the same path, so the comparison has to find a method by its
// id and cannot use its path as a key.
constexpr MethodRow kReoon[] = {
    {"email_validation_quick", kRowEnrich, kGet, "/api/v1/verify"},
    {"email_validation", kRowEnrich, kGet, "/api/v1/verify"},
};
constexpr MethodRow kProspeo[] = {
    {"enrich_person", kRowEnrich, kPost, "/enrich-person"},
    {"enrich_person_linkedin", kRowEnrich, kPost, "/enrich-person"},
    {"enrich_person_email", kRowEnrich, kPost, "/enrich-person"},
    {"enrich_company", kRowEnrich, kPost, "/enrich-company"},
};
constexpr MethodRow kIcypeas[] = {
    {"email_finder", kRowEnrich, kPost, "/api/sync/email-search"},
    {"email_validation", kRowEnrich, kPost, "/api/sync/email-verification"},
    {"reverse_email_lookup", kRowEnrich, kPost, "/api/reverse-email-lookup"},
};
// Some rows differ in nothing but id and kind: `lead_enroll` and `lead_add_to_campaign` post to
// the same path, one as a provider action and the other as a row action. `mark_read` and
// `mark_unread` agree even in kind, so for them the row alone does not show what sets them apart.
constexpr MethodRow kEmailbison[] = {
    {"campaign_create", kProviderAction, kPost, "/api/campaigns"},
    {"campaign_update", kProviderAction, kPatch, "/api/campaigns/{id}/update"},
    {"campaign_list", kProviderAction, kGet, "/api/campaigns", kCursor},
    {"campaign_get", kProviderAction, kGet, "/api/campaigns/{id}"},
    {"lead_list", kProviderAction, kGet, "/api/leads", kCursor},
    {"lead_get", kRowEnrich, kGet, "/api/leads/{lead_id}"},
    {"sender_list", kProviderAction, kGet, "/api/sender-emails", kCursor},
    {"sender_get", kProviderAction, kGet, "/api/sender-emails/{senderEmailId}"},
    {"reply_list", kProviderAction, kGet, "/api/replies", kCursor},
    {"reply_thread", kRowEnrich, kGet, "/api/replies/{reply_id}/conversation-thread"},
    {"tags_list", kProviderAction, kGet, "/api/tags"},
    {"custom_variables_list", kProviderAction, kGet, "/api/custom-variables", kPage},
    {"custom_variables_create", kProviderAction, kPost, "/api/custom-variables"},
    {"lead_create", kRowAction, kPost, "/api/leads/create-or-update/{email}"},
    {"lead_update", kRowAction, kPatch, "/api/leads/{lead_id}"},
    {"lead_enroll", kProviderAction, kPost, "/api/campaigns/{campaign_id}/leads/attach-leads"},
    {"lead_add_to_campaign", kRowAction, kPost, "/api/campaigns/{campaign_id}/leads/attach-leads"},
    {"campaign_pause", kProviderAction, kPatch, "/api/campaigns/{campaign_id}/pause"},
    {"campaign_resume", kProviderAction, kPatch, "/api/campaigns/{campaign_id}/resume"},
    {"campaign_schedule_create", kProviderAction, kPost, "/api/campaigns/{campaign_id}/schedule"},
    {"sender_attach", kProviderAction, kPost, "/api/campaigns/{campaign_id}/attach-sender-emails"},
    {"sender_remove", kProviderAction, kDelete, "/api/campaigns/{campaign_id}/remove-sender-emails"},
    {"sequence_create", kProviderAction, kPost, "/api/campaigns/v1.1/{campaign_id}/sequence-steps"},
    {"sequence_update", kProviderAction, kPut, "/api/campaigns/v1.1/sequence-steps/{sequence_id}"},
    {"reply_send", kRowAction, kPost, "/api/replies/new"},
    {"reply_compose", kRowAction, kPost, "/api/replies/{reply_id}/reply"},
    {"reply_forward", kRowAction, kPost, "/api/replies/{reply_id}/forward"},
    {"mark_read", kRowAction, kPatch, "/api/replies/{reply_id}/mark-as-read-or-unread"},
    {"mark_unread", kRowAction, kPatch, "/api/replies/{reply_id}/mark-as-read-or-unread"},
    {"mark_interested", kRowAction, kPatch, "/api/replies/{reply_id}/mark-as-interested"},
    {"mark_not_interested", kRowAction, kPatch, "/api/replies/{reply_id}/mark-as-not-interested"},
    {"reply_template_list", kProviderAction, kGet, "/api/reply-templates", kPage},
};
constexpr MethodRow kBlitz[] = {
    {"find_people", kListImport, kPost, "/v2/search/people", kCursor},
    {"find_work_email", kRowEnrich, kPost, "/v2/enrichment/email"},
    {"company_search", kListImport, kPost, "/v2/search/companies", kCursor},
    {"find_phone", kRowEnrich, kPost, "/v2/enrichment/phone"},
    {"person_enrichment", kRowEnrich, kPost, "/v2/enrichment/person"},
    {"company_enrichment", kRowEnrich, kPost, "/v2/enrichment/company"},
};
// Some of these paths end in a slash and others do not. The slash is part of the expected text, so
// dropping it on one side alone makes the comparison fail.
constexpr MethodRow kSmartlead[] = {
    {"lead_lookup", kRowEnrich, kGet, "/api/v1/leads/"},
    {"lead_status_in_campaign", kRowEnrich, kGet, "/api/v1/campaigns/{campaign_id}/leads", kOffset},
    {"campaign_list", kProviderAction, kGet, "/api/v1/campaigns/"},
    {"campaign_create", kProviderAction, kPost, "/api/v1/campaigns/create"},
    {"campaign_set_status", kProviderAction, kPost, "/api/v1/campaigns/{campaign_id}/status"},
    {"leads_add_to_campaign", kProviderAction, kPost, "/api/v1/campaigns/{campaign_id}/leads"},
    {"lead_add_to_campaign", kRowAction, kPost, "/api/v1/campaigns/{campaign_id}/leads"},
    {"lead_update", kRowAction, kPost, "/api/v1/campaigns/{campaign_id}/leads/{lead_id}/"},
    {"lead_update_category", kRowAction, kPost, "/api/v1/campaigns/{campaign_id}/leads/{lead_id}/category"},
    {"lead_remove", kRowAction, kDelete, "/api/v1/campaigns/{campaign_id}/leads/{lead_id}"},
    {"client_list", kProviderAction, kGet, "/api/v1/client/"},
    {"lead_category_list", kProviderAction, kGet, "/api/v1/leads/fetch-categories"},
};
constexpr MethodRow kInstantly[] = {
    {"verify_email", kRowEnrich, kPost, "/api/v2/email-verification"},
    {"lead_find", kRowEnrich, kPost, "/api/v2/leads/list", kCursor},
    {"lead_add_to_campaign", kRowAction, kPost, "/api/v2/leads"},
    {"leads_bulk_add", kProviderAction, kPost, "/api/v2/leads/add"},
    {"lead_update", kRowAction, kPatch, "/api/v2/leads/{id}"},
    {"campaign_list", kProviderAction, kGet, "/api/v2/campaigns", kCursor},
    {"campaign_create", kProviderAction, kPost, "/api/v2/campaigns"},
    {"campaign_activate", kProviderAction, kPost, "/api/v2/campaigns/{id}/activate"},
    {"campaign_pause", kProviderAction, kPost, "/api/v2/campaigns/{id}/pause"},
    {"lead_lists_list", kProviderAction, kGet, "/api/v2/lead-lists", kCursor},
    {"tag_list", kProviderAction, kGet, "/api/v2/custom-tags", kCursor},
};
// Each list import has a row form on the same path. Only the list imports declare paging; the
// `_row` methods rely on the default of none.
constexpr MethodRow kSerper[] = {
    {"search", kListImport, kPost, "/search", kPage},
    {"maps", kListImport, kPost, "/maps", kPage},
    {"reviews", kListImport, kPost, "/reviews", kCursor},
    {"search_row", kRowEnrich, kPost, "/search"},
    {"maps_row", kRowEnrich, kPost, "/maps"},
    {"reviews_row", kRowEnrich, kPost, "/reviews"},
};
constexpr MethodRow kParallel[] = {
    {"search", kRowEnrich, kPost, "/v1/search"},
};
constexpr MethodRow kSpider[] = {
    {"scrape", kRowEnrich, kPost, "/scrape"},
};
constexpr MethodRow kExa[] = {
    {"answer", kRowEnrich, kPost, "/answer"},
    {"contents", kRowEnrich, kPost, "/contents"},
    {"search", kListImport, kPost, "/search"},
};
constexpr MethodRow kAnthropic[] = {
    {"generate", kRowEnrich, kPost, "/v1/messages"},
    {"extract", kRowEnrich, kPost, "/v1/messages"},
};
constexpr MethodRow kOpenai[] = {
    {"generate", kRowEnrich, kPost, "/v1/responses"},
    {"extract", kRowEnrich, kPost, "/v1/responses"},
};
constexpr MethodRow kLeadocean[] = {
    {"find_leads", kListImport, kPost, "/v1/people/search", kCursor},
    {"find_companies", kListImport, kPost, "/v1/companies/search", kCursor},
    {"get_lead", kRowEnrich, kPost, "/v1/people/enrich"},
    {"get_company", kRowEnrich, kPost, "/v1/companies/enrich"},
    {"lookup_personal_email", kRowEnrich, kPost, "/v2/people/email/personal"},
    {"lookup_phone", kRowEnrich, kPost, "/v2/people/phone"},
    {"reverse_lookup", kRowEnrich, kPost, "/v2/people/reverse"},
};
constexpr MethodRow kTheirstack[] = {
    {"find_jobs", kListImport, kPost, "/v1/jobs/search", kOffset},
    {"find_companies", kListImport, kPost, "/v1/companies/search", kOffset},
    {"company_technographics", kRowEnrich, kPost, "/v1/companies/technologies"},
};
// The marker takes the place of one path segment. The three methods therefore expect the same text
// although their files may name different actors, and a change of actor needs no change here.
constexpr MethodRow kApify[] = {
    {"maps_search", kListImport, kPost, "/v2/acts/(actor)/run-sync-get-dataset-items"},
    {"website_contacts", kRowEnrich, kPost, "/v2/acts/(actor)/run-sync-get-dataset-items"},
    {"linkedin_profile", kRowEnrich, kPost, "/v2/acts/(actor)/run-sync-get-dataset-items"},
};
constexpr MethodRow kDatagma[] = {
    {"enrich_person", kRowEnrich, kGet, "/api/ingress/v2/full"},
    {"enrich_company", kRowEnrich, kGet, "/api/ingress/v2/full"},
    {"phone_finder", kRowEnrich, kGet, "/api/ingress/v1/search"},
};
constexpr MethodRow kZenrows[] = {
    {"scrape", kRowEnrich, kGet, "/v1/"},
    {"extract_css", kRowEnrich, kGet, "/v1/"},
    {"page_data", kRowEnrich, kGet, "/v1/"},
};
constexpr MethodRow kAiark[] = {
    {"search_people", kListImport, kPost, "/api/developer-portal/v1/people", kPage},
    {"search_companies", kListImport, kPost, "/api/developer-portal/v1/companies", kPage},
    {"export_person", kRowEnrich, kPost, "/api/developer-portal/v2/people/export/single"},
    {"mobile_phone_finder", kRowEnrich, kPost, "/api/developer-portal/v2/people/mobile-phone-finder"},
};
constexpr MethodRow kAdyntel[] = {
    {"meta_ads", kRowEnrich, kPost, "/facebook"},
    {"google_ads", kRowEnrich, kPost, "/google"},
    {"linkedin_ads", kRowEnrich, kPost, "/linkedin"},
    {"tiktok_ads", kRowEnrich, kPost, "/tiktok"},
    {"domain_keywords", kRowEnrich, kPost, "/domain-keywords"},
};

constexpr auto kOfficial = model::Tier::official;
constexpr auto kCommunity = model::Tier::community;
constexpr auto kUntilReceived = model::Resend::until_received;
constexpr auto kNever = model::Resend::never;
// An empty optional is described as "none", which differs from a declared number such as 30000. A
// file that starts to declare a timeout thus fails until its row says so.
constexpr std::optional<std::uint64_t> kNoTimeout;
constexpr std::optional<std::uint32_t> kNoRateLimit;
// The word the describe functions give for something absent. `joined` returns the same word for an
// empty list, so optional parts and lists can be compared with one constant.
constexpr std::string_view kNone = "none";

// One provider's row of the catalog. Texts are written as the describe functions
// below write the checked records: auth as `header "<name>" "<prefix>"`,
// `query "<name>"` or `fields` with its placements; pages as the item pointers,
// then the cursor pointer; parts as the file's other top-level parts with their
// counts, in any order.
struct ProviderRow {
  // Also the stem of the file's name and the expected logo, so one text ties the three together.
  std::string_view id;
  std::string_view name;
  std::string_view category;
  std::uint32_t version;
  model::Tier tier;
  // Compared with the authentication of the first method only.
  std::string_view auth;
  // "none" stands for the plain API key. The value "instance_url_token" also turns the expectation
  // for the base URL round: such a file must declare none.
  std::string_view credential;
  model::Resend resend;
  std::optional<std::uint64_t> timeout_ms;
  bool long_running;
  // Counted over a window of 60000 ms; a file that states the same rate over another window does
  // not match.
  std::optional<std::uint32_t> requests_per_minute;
  std::span<const MethodRow> methods;
  // The counts belong to the text, so adding one output to a file that has 8 calls for "outputs 9"
  // here.
  std::string_view parts;
  // The last three members default to "none", and a row states them only if its file has the part.
  // To give a connection test alone, the two before it must be written out, as the row for adyntel
  // does.
  std::string_view pages = kNone;
  std::string_view miss = kNone;
  std::string_view connection_test = kNone;
};

// In catalog order.
constexpr ProviderRow kProviders[] = {
    {"leadmagic", "LeadMagic", "Email enrichment", 1, kOfficial, R"(header "X-API-Key" "")", kNone, kUntilReceived,
     kNoTimeout, false, 600, kLeadmagic, "miss, outputs 35, results 10, note", kNone,
     R"("/status" equals "not_found")"},
    {"millionverifier", "MillionVerifier", "Email enrichment", 1, kCommunity, R"(query "api")", kNone, kUntilReceived,
     30000, false, 9600, kMillionverifier, "outputs 8, results 1, note"},
    {"findymail", "Findymail", "Email enrichment", 1, kOfficial, R"(header "Authorization" "Bearer ")", kNone,
     kUntilReceived, kNoTimeout, false, kNoRateLimit, kFindymail, "errors 2, results 5, note"},
    {"bounceban", "BounceBan", "Email enrichment", 1, kOfficial, R"(header "Authorization" "")", kNone, kUntilReceived,
     90000, false, 1500, kBounceban, "errors 1, outputs 14, results 1, note"},
    {"reoon", "Reoon", "Email enrichment", 1, kOfficial, R"(query "key")", kNone, kUntilReceived, kNoTimeout, false,
     kNoRateLimit, kReoon, "outputs 19, results 1"},
    {"prospeo", "Prospeo", "Email enrichment", 1, kOfficial, R"(header "X-KEY" "")", kNone, kUntilReceived, kNoTimeout,
     false, 20, kProspeo, "outputs 19, results 3, note"},
    {"icypeas", "Icypeas", "Email enrichment", 1, kOfficial, R"(header "Authorization" "")", kNone, kUntilReceived,
     kNoTimeout, false, 600, kIcypeas, "outputs 8, results 3, note"},
    {"emailbison", "EmailBison", "Sequences", 3, kOfficial, R"(header "Authorization" "Bearer ")",
     "instance_url_token", kNever, kNoTimeout, false, 600, kEmailbison, "connection 2, pages, results 1, objects 4",
     "/data cursor /meta/next_cursor"},
    {"blitz", "Blitz", "People", 1, kOfficial, R"(header "x-api-key" "")", kNone, kUntilReceived, kNoTimeout, false,
     1200, kBlitz, "pages, results 4, note", "/results cursor /cursor"},
    {"smartlead", "Smartlead", "Sequences", 1, kOfficial, R"(query "api_key")", kNone, kNever, kNoTimeout, false, 60,
     kSmartlead, "pages, results 4, objects 3", "/data /leads"},
    {"instantly", "Instantly", "Email outreach", 2, kOfficial, R"(header "Authorization" "Bearer ")", kNone, kNever,
     kNoTimeout, false, 6000, kInstantly, "pages, results 3, objects 3", "/items cursor /next_starting_after"},
    {"serper", "Serper", "Search", 1, kOfficial, R"(header "X-API-KEY" "")", kNone, kUntilReceived, kNoTimeout, false,
     3000, kSerper, "pages, results 3, note", "/organic /places /reviews cursor /nextPageToken"},
    {"parallel", "Parallel", "Search", 1, kOfficial, R"(header "x-api-key" "")", kNone, kUntilReceived, 150000, true,
     600, kParallel, "note"},
    {"spider", "Spider", "Fetch", 1, kOfficial, R"(header "Authorization" "Bearer ")", kNone, kUntilReceived, 150000,
     true, 10000, kSpider, "note"},
    {"exa", "Exa", "Search", 1, kOfficial, R"(header "x-api-key" "")", kNone, kUntilReceived, 150000, true, 600, kExa,
     "results 1, note"},
    {"anthropic", "Anthropic", "AI", 1, kOfficial, R"(header "x-api-key" "")", kNone, kUntilReceived, 300000, true, 50,
     kAnthropic, "note"},
    {"openai", "OpenAI", "AI", 1, kOfficial, R"(header "Authorization" "Bearer ")", kNone, kUntilReceived, 300000,
     true, 500, kOpenai, "note"},
    {"leadocean", "LeadOcean", "People", 1, kOfficial, R"(header "x-api-key" "")", kNone, kUntilReceived, kNoTimeout,
     false, 300, kLeadocean, "pages, results 5, note", "/data cursor /meta/nextCursor"},
    {"theirstack", "TheirStack", "Search", 1, kOfficial, R"(header "Authorization" "Bearer ")", kNone,
     kUntilReceived, kNoTimeout, false, 240, kTheirstack, "pages, results 1, note", "/data"},
    {"apify", "Apify", "Search", 1, kOfficial, R"(header "Authorization" "Bearer ")", kNone, kNever, 300000, true, 60,
     kApify, "errors 3, results 2, note"},
    {"datagma", "Datagma", "People", 1, kCommunity, R"(query "apiId")", kNone, kUntilReceived, kNoTimeout, false,
     kNoRateLimit, kDatagma, "results 3, note"},
    {"zenrows", "ZenRows", "Fetch", 1, kCommunity, R"(query "apikey")", kNone, kUntilReceived, 200000, true,
     kNoRateLimit, kZenrows, "errors 4, results 3, note"},
    {"aiark", "AI Ark", "People", 1, kOfficial, R"(header "X-TOKEN" "")", kNone, kUntilReceived, kNoTimeout, false,
     300, kAiark, "pages, errors 1, results 2, note", "/content"},
    {"adyntel", "Adyntel", "Ads intelligence", 1, kOfficial,
     R"(fields: api_key in the body as "api_key", email in the body as "email")", "fields", kNever, 90000, true,
     kNoRateLimit, kAdyntel, "connection 2, test, results 5, note", kNone, kNone, "POST /credits_check"},
};

// The connection fields of the two providers that take one. An empty help only
// asks for some help text.
struct ConnectionRow {
  std::string_view provider;
  std::string_view name;
  std::string_view label;
  // Written as `describe_connection_field` words it: "url (any host)" is a URL field whose list of
  // hosts is empty.
  std::string_view kind;
  std::string_view help;
};

// The rows of one provider must stand in the order of its file, since the names are also compared
// as one joined list.
constexpr ConnectionRow kConnections[] = {
    {"emailbison", "instance_url", "Instance URL", "url (any host)", ""},
    {"emailbison", "api_token", "API token", "secret", "Paste your API token"},
    {"adyntel", "api_key", "API key", "secret", ""},
    {"adyntel", "email", "Account email", "secret", ""},
};

// A placement is worded as its connection field, the place and the name used there, for example
// `api_key in the body as "api_key"`. The basic form differs: it prints both members plainly, with
// no quotes.
std::string describe_placement(const AuthPlacement& placement) {
  switch (placement.kind) {
    case AuthPlacement::Kind::header: return placement.field + " in the header " + in_quotes(placement.name);
    case AuthPlacement::Kind::query: return placement.field + " in the query as " + in_quotes(placement.name);
    case AuthPlacement::Kind::body: return placement.field + " in the body as " + in_quotes(placement.name);
    case AuthPlacement::Kind::path: return placement.field + " in the path as " + in_quotes(placement.name);
    case AuthPlacement::Kind::basic: return "basic " + placement.field + " " + placement.name;
  }
  // Reached only when the kind is none of the values in the switch. The "?" matches no row, so
  // such a kind appears as a failed comparison.
  return "?";
}

// Both texts of a header are quoted, so an empty prefix stays visible: `header "X-KEY" ""` is a
// bare key, while `header "Authorization" "Bearer "` shows the trailing space that belongs to the
// prefix.
std::string describe_auth(const ProviderAuth& auth) {
  if (const auto* header = std::get_if<ProviderAuth::Header>(&auth.form)) {
    return "header " + in_quotes(header->name) + " " + in_quotes(header->prefix);
  }
  if (const auto* query = std::get_if<ProviderAuth::Query>(&auth.form)) return "query " + in_quotes(query->name);
  if (const auto* fields = std::get_if<ProviderAuth::Fields>(&auth.form)) {
    std::vector<std::string> placements;
    for (const AuthPlacement& placement : fields->placements) placements.push_back(describe_placement(placement));
    return "fields: " + joined(placements);
  }
  // No row uses this text, so a file with any other form of authentication fails its comparison
  // and does not pass unnoticed.
  return "another form";
}

// The API key code gives "none" because the rows name a credential only when it is something else.
// A code not listed here is printed as its number, which makes the failure message useful.
std::string describe_credential(std::uint8_t code) {
  switch (code) {
    case credential_code::kApiKey: return std::string(kNone);
    case credential_code::kInstanceUrlToken: return "instance_url_token";
    case credential_code::kInstanceUrlKeySecret: return "instance_url_key_secret";
    case credential_code::kFields: return "fields";
  }
  return "code " + platform::text::decimal(std::uint64_t{code});
}

template <class T>
std::string describe_number(const std::optional<T>& number) {
  // The braces allow only a widening conversion, so a signed member passed here would not compile.
  return number ? platform::text::decimal(std::uint64_t{*number}) : std::string(kNone);
}

// Both halves are always written: 600 requests a minute give "600 per 60000 ms", and a limit with
// neither number gives "none per none ms".
std::string describe_rate(const RateLimit& rate) {
  return describe_number(rate.requests_per_minute) + " per " + describe_number(rate.window_ms) + " ms";
}

// A row without a limit is compared with a default RateLimit, not with a bare "none", so the
// window is compared in that case too.
std::string expected_rate(std::optional<std::uint32_t> requests_per_minute) {
  if (!requests_per_minute) return describe_rate(RateLimit{});
  return describe_rate(RateLimit{requests_per_minute, 60000});
}

// The item pointers are joined by spaces and the cursor follows after a word of its own. Items
// /data with cursor /meta/next_cursor give "/data cursor /meta/next_cursor"; without a cursor the
// text ends after the items.
std::string describe_pages(const std::optional<DeclaredPages>& pages) {
  if (!pages) return std::string(kNone);
  std::string out = joined(pages->items, " ");
  if (pages->cursor) out += " cursor " + *pages->cursor;
  return out;
}

std::string describe_miss(const std::optional<Match>& miss) {
  return miss ? in_quotes(miss->at) + " equals " + in_quotes(miss->equals) : std::string(kNone);
}

std::string describe_test(const std::optional<ConnectionTest>& test) {
  if (!test) return std::string(kNone);
  return std::string(model::name_of(test->verb)) + " " + test->path;
}

// Leaves out the id, because methods are looked up by id and their ids are compared before. A new
// property of a method is tested only once it is added both here and to `expected_method`.
std::string describe_method(const IntegrationMethod& method) {
  return std::string(model::name_of(method.kind)) + " " + std::string(model::name_of(method.verb)) + " " +
         method.path + " paging " + std::string(model::name_of(method.pagination));
}

// Builds a real method from the row and describes it with the same function as the file's method.
// The two texts can then differ only in the values, not in the wording.
std::string expected_method(const MethodRow& row) {
  IntegrationMethod method;
  method.kind = row.kind;
  method.verb = row.verb;
  method.path = std::string(row.path);
  method.pagination = row.paging;
  return describe_method(method);
}

// A path that runs a named actor stands as the expected path when the actor's
// name is a plain path segment.
std::string path_with_actor(std::string_view expected, std::string_view path) {
  // Paths without the marker, which are most of the tables, leave here unchanged and are compared
  // as they are.
  std::size_t at = expected.find(kActor);
  if (at == std::string_view::npos) return std::string(path);
  std::string_view before = expected.substr(0, at);
  std::string_view after = expected.substr(at + kActor.size());
  // The strict length test leaves at least one character for the actor and keeps the two ends from
  // overlapping. Here the text before the marker has 9 characters and the text after it 27, so a
  // path needs 37 or more.
  if (path.size() <= before.size() + after.size() || !path.starts_with(before) || !path.ends_with(after)) {
    return std::string(path);
  }
  std::string_view actor = path.substr(before.size(), path.size() - before.size() - after.size());
  // A brace would make the actor a placeholder, a slash would add a segment, and a question mark
  // or hash would end the path. In these cases the actual path is returned, so the comparison
  // fails and shows it.
  if (actor.find_first_of("{}/?#") != std::string_view::npos) return std::string(path);
  // Returning the expected text makes the two sides equal whatever the actor is called.
  return std::string(expected);
}

// The file's top-level parts beyond its entry, methods and send rules, each
// with its count where it holds several, sorted so the order of writing
// does not matter.
std::string describe_parts(const ConnectorDeclaration& declaration, const json::Object& file) {
  std::vector<std::string> parts;
  // A count of zero adds nothing, so a list declared empty reads the same as one left out. A count
  // of 35 outputs adds "outputs 35".
  auto counted = [&](std::string_view name, std::size_t count) {
    if (count != 0) parts.push_back(std::string(name) + " " + platform::text::decimal(std::uint64_t{count}));
  };
  auto present = [&](std::string_view name, bool is_present) {
    if (is_present) parts.push_back(std::string(name));
  };
  present("miss", declaration.miss.has_value());
  present("pages", declaration.pages.has_value());
  present("test", declaration.test.has_value());
  // The note and the draft mark are looked up in the raw JSON, by presence alone. No row lists a
  // draft, so a built-in file that carries one fails.
  present("note", file.contains("note"));
  present("draft", file.contains("draft"));
  counted("outputs", declaration.outputs.size());
  counted("errors", declaration.errors.size());
  counted("connection", declaration.catalog.connection.size());
  counted("objects", declaration.objects.size());
  counted("tombstones", declaration.tombstones.size());
  counted("headers", declaration.headers.size());
  // Named results are counted in the raw file. A `results` member that is no object counts as zero
  // and is then missing from the text, which a row that expects results reports.
  const json::Value* results = file.find("results");
  counted("results", results != nullptr && results->is_object() ? results->if_object()->size() : 0);
  std::sort(parts.begin(), parts.end());
  return joined(parts);
}

// Splits the row's list and sorts it as `describe_parts` sorts its own, so "miss, outputs 35,
// note" becomes "miss, note, outputs 35". The separator must be a comma and one space, the same as
// `joined` writes.
std::string sorted_parts(std::string_view listed) {
  std::vector<std::string> parts;
  while (!listed.empty()) {
    std::size_t comma = listed.find(", ");
    parts.emplace_back(listed.substr(0, comma));
    // After the last part no comma is found. The substring above has then taken the rest, and the
    // view must be emptied here for the loop to end.
    listed = comma == std::string_view::npos ? std::string_view() : listed.substr(comma + 2);
  }
  std::sort(parts.begin(), parts.end());
  return joined(parts);
}

// Works in two steps: the ids are compared as one ordered list, then each expected method is
// looked up by id. One method missing or moved thus gives one failure for the list and does not
// set every later row against the wrong method.
void expect_methods(const ProviderRow& row, const std::vector<IntegrationMethod>& methods) {
  std::vector<std::string> expected_ids;
  for (const MethodRow& method : row.methods) expected_ids.emplace_back(method.id);
  std::vector<std::string> ids;
  for (const IntegrationMethod& method : methods) ids.push_back(method.id);
  expect_aspect(row.id, "method ids", joined(expected_ids), joined(ids));
  for (const MethodRow& expected : row.methods) {
    auto found = std::find_if(methods.begin(), methods.end(),
                              [&](const IntegrationMethod& method) { return method.id == expected.id; });
    // A missing method needs no second failure, because the comparison of the id lists has already
    // shown it.
    if (found == methods.end()) continue;
    // A copy, because the path is rewritten for the comparison while the declaration stays as it
    // was read.
    IntegrationMethod method = *found;
    method.path = path_with_actor(expected.path, method.path);
    expect_aspect(row.id, "method " + std::string(expected.id), expected_method(expected), describe_method(method));
  }
}

// Each aspect is compared on its own and a mismatch does not stop the rest, so one run shows
// everything in which a file and its row differ.
void expect_row(const ProviderRow& row, const ConnectorDeclaration& declaration, const json::Object& file) {
  const ProviderCatalogEntry& entry = declaration.catalog;
  expect_aspect(row.id, "provider", row.id, entry.id.view());
  expect_aspect(row.id, "name", row.name, entry.name);
  expect_aspect(row.id, "category", row.category, entry.category);
  expect_aspect(row.id, "logo", row.id, entry.logo);
  expect_aspect(row.id, "version", platform::text::decimal(std::uint64_t{row.version}),
                platform::text::decimal(std::uint64_t{declaration.version}));
  expect_aspect(row.id, "tier", model::name_of(row.tier), model::name_of(declaration.tier));
  // The guard keeps the index valid. A file without methods is still reported, by the comparison
  // of method ids, since each table has at least one row.
  if (!entry.methods.empty()) expect_aspect(row.id, "auth", row.auth, describe_auth(entry.methods[0].auth));
  expect_aspect(row.id, "credential", row.credential, describe_credential(entry.credential));
  // Only presence is compared. That a base URL is an https origin has been settled by
  // `read_connector_file`, which leaves the text empty for credentials that bring their own
  // instance URL.
  expect_aspect(row.id, "base_url", row.credential == "instance_url_token" ? "none" : "an https origin",
                declaration.base_url.empty() ? "none" : "an https origin");
  expect_aspect(row.id, "resend", model::name_of(row.resend), model::name_of(declaration.resend));
  expect_aspect(row.id, "timeout_ms", describe_number(row.timeout_ms), describe_number(entry.timeout_ms));
  expect_aspect(row.id, "long_running", row.long_running ? "true" : "false", entry.long_running ? "true" : "false");
  expect_aspect(row.id, "rate_limit", expected_rate(row.requests_per_minute), describe_rate(entry.rate_limit));
  expect_methods(row, entry.methods);
  expect_aspect(row.id, "parts", sorted_parts(row.parts), describe_parts(declaration, file));
  expect_aspect(row.id, "pages", row.pages, describe_pages(declaration.pages));
  expect_aspect(row.id, "miss", row.miss, describe_miss(declaration.miss));
  expect_aspect(row.id, "connection test", row.connection_test, describe_test(declaration.test));
}

TEST(BuiltinDeclarations, EachFileReadsAndMatchesItsCatalogRow) {
  for (const ProviderRow& row : kProviders) {
    SCOPED_TRACE(row.id);
    std::string text = builtin::file_text(row.id);
    // `file_text` gives an empty text for a file it cannot open. The loop records that and goes
    // on, so one missing file does not hide the state of the others.
    if (text.empty()) {
      ADD_FAILURE() << "no file for " << row.id;
      continue;
    }
    // The same text is read twice: as a checked declaration for most aspects, and as plain JSON
    // for the note, the draft mark and the named results.
    std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(text);
    std::optional<json::Value> file = builtin::raw_file(text);
    // Both helpers have recorded their own failure when they return nothing, so the row is skipped
    // without another message.
    if (!declaration || !file) continue;
    expect_row(row, *declaration, *file->if_object());
  }
}

// Comparing two sets catches both directions: a row without a file and a file without a row. The
// sets also remove the order in which the directory is listed, which the standard library leaves
// unspecified.
TEST(BuiltinDeclarations, TheFolderHoldsOneDeclarationPerCatalogProvider) {
  std::set<std::string> expected;
  for (const ProviderRow& row : kProviders) expected.insert(std::string(row.id) + ".json");
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(builtin::declarations_dir())) {
    // Files with another extension may lie in the folder without a failure, and subfolders are not
    // entered.
    if (entry.path().extension() == ".json") found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);
}

// UTF-8 JSON with CRLF line ends and two-space indentation, opening with the
// same members in the same order.
TEST(BuiltinDeclarations, EachFileKeepsTheCommonForm) {
  // `describe_parts` ignores the order of members; here the order of the first eight is fixed, and
  // later members may follow in any order.
  constexpr std::string_view kOpening[] = {"$schema", "format", "provider", "version",
                                           "tier",    "name",   "category", "logo"};
  for (const ProviderRow& row : kProviders) {
    SCOPED_TRACE(row.id);
    std::string text = builtin::file_text(row.id);
    std::optional<json::Value> file = builtin::raw_file(text);
    if (!file) continue;
    const json::Object& object = *file->if_object();
    std::vector<std::string> opening;
    // Stops at the shorter of the two, so a file with only five members gives a list of five and
    // fails the comparison without reading past its end.
    for (std::size_t i = 0; i < object.size() && i < std::size(kOpening); ++i) opening.push_back(object.at(i).key);
    const std::vector<std::string> expected(std::begin(kOpening), std::end(kOpening));
    expect_aspect(row.id, "opening members", joined(expected), joined(opening));
    const json::Value* schema = object.find("$schema");
    expect_aspect(row.id, "$schema", "../../connector.schema.json",
                  schema != nullptr && schema->is_string() ? *schema->if_string() : "missing");

    std::size_t bare_line_ends = 0;
    std::size_t odd_indents = 0;
    std::size_t line_start = 0;
    // Each line feed closes a line, and the line is judged at that moment. JSON allows no raw line
    // break inside a string, so each line start is layout and never part of a text.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n') continue;
      // The test for position 0 comes first so that the look at the preceding character stays
      // inside the text.
      if (i == 0 || text[i - 1] != '\r') ++bare_line_ends;
      // The search always finds something, at the latest the line end at `i`, so the difference is
      // the number of leading spaces. An empty line gives 0, four spaces pass and three are
      // counted as odd.
      std::size_t indent = text.find_first_not_of(' ', line_start) - line_start;
      // A line that starts with a tab has zero leading spaces, which is even, so the tab needs its
      // own test. It is also found after some spaces.
      if (indent % 2 != 0 || text[line_start + indent] == '\t') ++odd_indents;
      line_start = i + 1;
    }
    expect_aspect(row.id, "line ends without CR", "0", platform::text::decimal(std::uint64_t{bare_line_ends}));
    expect_aspect(row.id, "lines not indented by twos", "0", platform::text::decimal(std::uint64_t{odd_indents}));
  }
}

// Gives the label in quotes, the kind and whether the field is required, for example `"API key"
// secret required`. The help is left out because it is compared separately and sometimes only for
// being there.
std::string describe_connection_field(const model::ConnectionFile& field) {
  std::string kind;
  switch (field.kind.variant) {
    case model::ConnectionKindFile::Variant::text: kind = "text"; break;
    case model::ConnectionKindFile::Variant::secret: kind = "secret"; break;
    case model::ConnectionKindFile::Variant::url:
      // The hosts of a URL field are part of the text, so narrowing an open field to certain hosts
      // changes what the row must say.
      kind = field.kind.hosts.empty() ? "url (any host)" : "url " + joined(field.kind.hosts, " ");
      break;
  }
  return in_quotes(field.label) + " " + kind + (field.required ? " required" : " optional");
}

TEST(BuiltinDeclarations, ConnectionFieldsAreTheOnesTheCredentialNeeds) {
  // These are the providers that `kConnections` has rows for; a row for a further provider is not
  // tested until its id is added here.
  for (std::string_view provider : {"emailbison", "adyntel"}) {
    SCOPED_TRACE(provider);
    std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(provider));
    if (!declaration) continue;
    const std::vector<model::ConnectionFile>& connection = declaration->catalog.connection;
    std::vector<std::string> expected_names;
    std::vector<std::string> names;
    // The names are gathered from the whole file, not only from the fields that have a row, so an
    // extra field appears in the comparison at the end.
    for (const model::ConnectionFile& field : connection) names.push_back(field.name);
    for (const ConnectionRow& row : kConnections) {
      if (row.provider != provider) continue;
      expected_names.emplace_back(row.name);
      std::string aspect = "connection field " + std::string(row.name);
      auto found = std::find_if(connection.begin(), connection.end(),
                                [&](const model::ConnectionFile& field) { return field.name == row.name; });
      if (found == connection.end()) continue;
      // "required" is fixed here and is no column of the table: each field listed must be one the
      // user has to fill in.
      expect_aspect(provider, aspect, in_quotes(row.label) + " " + std::string(row.kind) + " required",
                    describe_connection_field(*found));
      // An empty help in the row accepts any text that is not blank. Both sides are reduced to
      // "some help" or "blank", so the failure message does not repeat a text that was never
      // pinned.
      if (row.help.empty()) {
        expect_aspect(provider, aspect + " help", "some help",
                      platform::text::is_blank(found->help) ? "blank" : "some help");
      } else {
        expect_aspect(provider, aspect + " help", row.help, found->help);
      }
    }
    // Covers the fields passed over above as missing, as well as extra ones and a changed order.
    expect_aspect(provider, "connection fields", joined(expected_names), joined(names));
  }
}

// Adds a key before the keys of its children and goes down to any depth, so a name hidden in a
// nested input is found as well. Keys are added without their path, and the same key at two levels
// appears twice.
void collect_input_keys(const std::vector<IntegrationInput>& inputs, std::vector<std::string>& keys) {
  for (const IntegrationInput& input : inputs) {
    keys.push_back(input.key);
    collect_input_keys(input.children, keys);
  }
}

// Connection values go into the body under their own names, so a method input
// or body field of such a name would stand beside, or over, the credential.
TEST(BuiltinDeclarations, NoMethodOfAFieldsCredentialUsesAConnectionFieldName) {
  for (const ProviderRow& row : kProviders) {
    // The rows are filtered by credential and not by provider id, so a new row with the "fields"
    // credential is covered without a change here.
    if (row.credential != "fields") continue;
    SCOPED_TRACE(row.id);
    std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(row.id));
    if (!declaration) continue;
    std::vector<std::string> names;
    for (const model::ConnectionFile& field : declaration->catalog.connection) names.push_back(field.name);
    auto is_connection_name = [&](const std::string& name) {
      return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::vector<std::string> clashes;
    for (const IntegrationMethod& method : declaration->catalog.methods) {
      std::vector<std::string> keys;
      collect_input_keys(method.inputs, keys);
      for (const std::string& key : keys) {
        // Each clash is written with its method, as in "meta_ads input email", so that the one
        // failure for the provider names every place to change.
        if (is_connection_name(key)) clashes.push_back(method.id + " input " + key);
      }
    }
    for (const MethodDeclaration& method : declaration->methods) {
      for (const RequestField& field : method.fields) {
        // The wire name is what stands in the body, so it is compared and not the input's key. A
        // field of the same name in another place cannot collide there and is left alone.
        if (field.place == model::PlaceFile::body && is_connection_name(field.wire)) {
          clashes.push_back(method.id + " body field " + field.wire);
        }
      }
    }
    expect_aspect(row.id, "inputs and body fields named like connection fields", kNone, joined(clashes));
  }
}

// A request without a body carries only its query and path: an input of a GET
// or DELETE method that no query or path field names could never be sent, and
// the request would be refused once it had a value.
struct HookBody {
  std::string_view provider;
  std::string_view method;
};

// The one bodiless-verb method whose body its provider's hook writes.
constexpr HookBody kHookBodies[] = {
    {"emailbison", "sender_remove"},
};

// Provider and method must both match, so a method of the same name at another provider is not
// excused from the test below.
bool hook_writes_body(std::string_view provider, std::string_view method) {
  return std::any_of(std::begin(kHookBodies), std::end(kHookBodies),
                     [&](const HookBody& hook) { return hook.provider == provider && hook.method == method; });
}

TEST(BuiltinDeclarations, EveryInputOfABodilessRequestHasAQueryOrPathField) {
  for (const ProviderRow& row : kProviders) {
    SCOPED_TRACE(row.id);
    std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text(row.id));
    if (!declaration) continue;
    const std::vector<IntegrationMethod>& methods = declaration->catalog.methods;
    // The catalog methods and the method declarations are two lists in the same order, matched by
    // index. Both bounds are tested so that a shorter list ends the loop.
    for (std::size_t i = 0; i < methods.size() && i < declaration->methods.size(); ++i) {
      const IntegrationMethod& method = methods[i];
      // Only these two verbs are examined; the tables also use POST, PUT and PATCH, whose inputs
      // may travel in the body.
      if (method.verb != model::Verb::get && method.verb != model::Verb::delete_) continue;
      if (hook_writes_body(row.id, method.id)) continue;
      std::vector<std::string> unsent;
      // Looks at the top-level inputs only: a field names the input it sends, and children are
      // reached through their parent.
      for (const IntegrationInput& input : method.inputs) {
        const std::vector<RequestField>& fields = declaration->methods[i].fields;
        bool placed = std::any_of(fields.begin(), fields.end(), [&](const RequestField& field) {
          // Any place other than the body counts as sent. An input with a body field alone is
          // listed, because with these verbs that field would carry it nowhere.
          return field.input == input.key && field.place != model::PlaceFile::body;
        });
        if (!placed) unsent.push_back(input.key);
      }
      expect_aspect(row.id, "method " + method.id + " inputs without a query or path field", kNone, joined(unsent));
    }
  }
}

// The instance's address comes from the connection, never from a method's input.
TEST(BuiltinDeclarations, EmailbisonMethodsTakeNoInstanceUrlInput) {
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(builtin::file_text("emailbison"));
  ASSERT_TRUE(declaration);
  std::vector<std::string> taking;
  for (const IntegrationMethod& method : declaration->catalog.methods) {
    std::vector<std::string> keys;
    collect_input_keys(method.inputs, keys);
    // The keys include those of nested inputs, so the name may not return as a child of some other
    // input either.
    if (std::find(keys.begin(), keys.end(), "instance_url") != keys.end()) taking.push_back(method.id);
  }
  expect_aspect("emailbison", "methods with an instance_url input", kNone, joined(taking));
}

// The smallest file that has file-wide outputs, a result with rules and a fixed
// query field: every part of it is fixed.
struct OutputRow {
  // `to` is the output's name in the catalog and `from` the pointer into the vendor's answer; the
  // two often differ, as with "is_role" and "/role".
  std::string_view to;
  std::string_view from;
  model::OutputKindFile::Variant kind;
};

struct RuleRow {
  // The value that the "/status" pointer must equal. Each rule of this table tests that same
  // pointer, so the pointer is not a column.
  std::string_view equals;
  model::OutcomeClass outcome;
  bool billable;
};

// Compared word for word with the file, so a change to the note has to be made in both.
constexpr std::string_view kMillionverifierNote =
    "An email verification lookup: it changes no vendor data, but every answered call is billed, repeats "
    "included. Only a call that returns no verdict (429, 5xx) or was never sent is sent again, at most three "
    "times; a lost answer never is.";
constexpr std::string_view kTimeoutNote =
    "The vendor's default wait for the recipient's mail server, in seconds (2 to 60); inside the 30 s request "
    "budget.";

// Serves both the table and the declaration. An output may name several sources, which are joined
// by spaces; the rows here have one each, giving a text that begins "status from /result".
std::string describe_output(std::string_view to, const std::vector<std::string>& from,
                            model::OutputKindFile::Variant kind) {
  return std::string(to) + " from " + joined(from, " ") + " as " + std::string(model::name_of(kind));
}

bool is_example_address(std::string_view text) {
  for (std::string_view domain : {"@example.com\"", "@example.net\"", "@example.org\""}) {
    // The address is JSON text with its quotes, so each ending includes the closing one.
    // "@example.com" with that quote has 13 characters, and the opening quote makes 14. The length
    // must exceed 14, which leaves at least one character before the at sign.
    if (text.size() > domain.size() + 1 && text.front() == '"' && text.ends_with(domain)) return true;
  }
  return false;
}

// Holds one file to its full content where the catalog row gives only counts, such as "outputs 8".
// Lists are joined into one text before they are compared, so their order counts as well as their
// members.
TEST(BuiltinDeclarations, MillionverifierHoldsItsWholeFixedContent) {
  constexpr auto kText = model::OutputKindFile::Variant::text;
  constexpr auto kBool = model::OutputKindFile::Variant::bool_;
  constexpr OutputRow kOutputs[] = {
      {"status", "/result", kText},       {"email", "/email", kText},   {"quality", "/quality", kText},
      {"subresult", "/subresult", kText}, {"is_role", "/role", kBool}, {"is_free", "/free", kBool},
      {"did_you_mean", "/didyoumean", kText}, {"error", "/error", kText},
  };
  // Only the three definite verdicts are billable; catch-all, unknown and error are not. Changing
  // one flag in the file fails the joined comparison of the rules below.
  constexpr RuleRow kRules[] = {
      {"ok", model::OutcomeClass::valid, true},           {"invalid", model::OutcomeClass::invalid, true},
      {"disposable", model::OutcomeClass::invalid, true}, {"catch_all", model::OutcomeClass::catch_all, false},
      {"unknown", model::OutcomeClass::unknown, false},   {"error", model::OutcomeClass::error, false},
  };
  constexpr std::string_view provider = "millionverifier";
  std::string text = builtin::file_text(provider);
  std::optional<ConnectorDeclaration> declaration = builtin::read_declaration(text);
  std::optional<json::Value> file = builtin::raw_file(text);
  // Stops the test here, unlike the loops above, because everything that follows reads both
  // values.
  ASSERT_TRUE(declaration && file);

  const json::Value* note = file->get("note");
  expect_aspect(provider, "note", kMillionverifierNote,
                note != nullptr && note->is_string() ? *note->if_string() : "none");

  std::vector<std::string> expected_outputs;
  for (const OutputRow& row : kOutputs) {
    expected_outputs.push_back(describe_output(row.to, {std::string(row.from)}, row.kind));
  }
  std::vector<std::string> outputs;
  for (const DeclaredOutput& output : declaration->outputs) {
    outputs.push_back(describe_output(output.to, output.from, output.kind.variant));
  }
  expect_aspect(provider, "outputs", joined(expected_outputs, "; "), joined(outputs, "; "));

  // The counts are asserted before element 0 of either list is used.
  ASSERT_EQ(declaration->catalog.methods.size(), 1u);
  ASSERT_EQ(declaration->methods.size(), 1u);
  const IntegrationMethod& method = declaration->catalog.methods[0];
  expect_aspect(provider, "label", "Email Validation", method.label);
  expect_aspect(provider, "description",
                "Verify an email address in real time. Verify an email address in real time: ok, invalid, "
                "disposable, catch-all or unknown.",
                method.description);
  expect_aspect(provider, "output_fields", "email, status, quality, subresult, is_role, is_free, did_you_mean",
                joined(method.output_fields));

  // The result is held by a pointer and read through a reference further down, so a method without
  // one must end the test here.
  ASSERT_NE(method.result, nullptr);
  const json::Value* results = file->get("results");
  ASSERT_TRUE(results != nullptr && results->is_object());
  // The name of a result is taken from the raw file, because the checked method holds the result
  // itself.
  expect_aspect(provider, "result names", "email_validation", results->if_object()->at(0).key);
  const IntegrationResult& result = *method.result;
  expect_aspect(provider, "result capability", "email_validation", model::name_of(result.capability));
  ASSERT_EQ(result.fields.size(), 1u);
  // A result field is a pair: first the name it gets, then the pointer it is read from.
  expect_aspect(provider, "result fields", "reason from /subresult",
                result.fields[0].first + " from " + result.fields[0].second);
  std::vector<std::string> expected_rules;
  // The expected rules are built as real ResultRule values and worded by the same function as
  // those of the file, so only a difference in content can make the texts differ.
  for (const RuleRow& row : kRules) {
    model::TestFile test{model::TestFile::Variant::equals, std::string(row.equals)};
    expected_rules.push_back(describe_rule(ResultRule{"/status", std::move(test), row.outcome, row.billable}));
  }
  std::vector<std::string> rules;
  for (const ResultRule& rule : result.rules) rules.push_back(describe_rule(rule));
  expect_aspect(provider, "result rules", joined(expected_rules, "; "), joined(rules, "; "));
  // Only these two parts of the source text are fixed; the rest can be reworded without touching
  // the test.
  for (std::string_view part : {"2026-11-16", "docs only, no live call"}) {
    EXPECT_NE(result.source.find(part), std::string::npos) << "the source names " << part << ": " << result.source;
  }

  ASSERT_EQ(method.inputs.size(), 1u);
  const IntegrationInput& input = method.inputs[0];
  expect_aspect(provider, "input", "email (email, required): The email address to verify.",
                input.key + " (" + std::string(model::name_of(input.type)) + (input.required ? ", required" : "") +
                    "): " + input.description);
  // Asserted because the two checks after it dereference the example.
  ASSERT_TRUE(input.example.has_value());
  EXPECT_TRUE(is_example_address(*input.example)) << *input.example;
  expect_aspect(provider, "example", "{\"email\":" + *input.example + "}", method.example.value_or("none"));

  std::vector<std::string> fields;
  for (const RequestField& field : declaration->methods[0].fields) fields.push_back(describe_field(field));
  // `describe_field` adds the wire name only when it differs from the input, so this text also
  // says that both fields are sent under their own names.
  expect_aspect(provider, "fields", "email in query (text); timeout in query (fixed \"20\")", joined(fields, "; "));
  // Index 1 is the timeout field, which relies on the field order compared just before. If the
  // fields are reordered, this pointer has to change with them.
  const json::Value* timeout_note = json::resolve_pointer(*file, "/methods/0/fields/1/note");
  expect_aspect(provider, "timeout field note", kTimeoutNote,
                timeout_note != nullptr && timeout_note->is_string() ? *timeout_note->if_string() : "none");
}

}  // namespace
}  // namespace korvela::catalog
