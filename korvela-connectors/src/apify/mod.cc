/*
 * Decides whether a call's input is acceptable and builds one fixed-shape run body, keeping no
 * state between calls. input_check rules on "maps_search" alone and request_body builds for
 * "website_contacts" alone, so the latter's bad inputs are refused while its body is being built.
 * Both read their limit through read_bounded_integer, which tells an error, no value and a number
 * apart and leaves the meaning of no value to its caller.
 */
#include "korvela-connectors/src/apify/mod.h"

#include <string>

#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::apify {

namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kMapsSearch = "maps_search";
constexpr std::string_view kSearchTerms = "search_terms";
constexpr std::size_t kMostSearchTerms = 3;
constexpr std::string_view kMaxPlaces = "max_places";
constexpr std::int64_t kMostPlaces = 50;

constexpr std::string_view kWebsiteContacts = "website_contacts";
constexpr std::string_view kWebsite = "website";
constexpr std::string_view kMaxPages = "max_pages";
constexpr std::int64_t kMostPages = 20;
// Put in after the range check, so nothing tests it: keep it from 1 to kMostPages.
constexpr std::int64_t kDefaultPages = 5;
constexpr std::string_view kSchemeMark = "://";
constexpr std::string_view kDefaultScheme = "https://";

// Each turn looks at the piece before the next comma, or at the whole rest when no comma is left:
// "cafe, ,bar" gives "cafe", " " and "bar", so 2.
std::size_t count_terms_in_text(std::string_view text) {
  std::size_t count = 0;
  while (true) {
    const std::size_t comma = text.find(',');
    if (!is_blank(text.substr(0, comma))) ++count;
    if (comma == std::string_view::npos) return count;
    text.remove_prefix(comma + 1);
  }
}

std::size_t count_terms_in_list(const Array& list) {
  std::size_t count = 0;
  for (const Value& item : list) {
    // Items that are blank or not a text are skipped, not refused: ["cafe", 7, " "] counts as 1.
    if (const std::string* term = item.if_string(); term != nullptr && !is_blank(*term)) ++count;
  }
  return count;
}

// The non-blank terms of a list or a comma text; none for any other value.
std::optional<std::size_t> count_search_terms(const Value* terms) {
  if (terms == nullptr) return std::nullopt;
  if (const std::string* text = terms->if_string()) return count_terms_in_text(*text);
  if (const Array* list = terms->if_array()) return count_terms_in_list(*list);
  return std::nullopt;
}

bool holds_white_space(std::string_view text) {
  // The loop has no step of its own: decode_utf8 moves offset past the character it reads.
  for (std::size_t offset = 0; offset < text.size();) {
    if (platform::text::is_white_space(platform::text::decode_utf8(text, offset))) return true;
  }
  return false;
}

// The site's address as the Actor reads it: a bare domain gets "https://".
platform::Result<std::string, IntegrationError> website_address(const Value& input) {
  const std::string* text = text_member(input, kWebsite);
  const std::string_view trimmed = text != nullptr ? trim_white_space(*text) : std::string_view();
  // Outer white space is already trimmed, so only white space inside the address is refused; a
  // null text arrives here as an empty view and gets the same error.
  if (trimmed.empty() || holds_white_space(trimmed)) return fail(IntegrationError::bad_value(kWebsite));
  if (trimmed.find(kSchemeMark) != std::string_view::npos) return std::string(trimmed);
  std::string address(kDefaultScheme);
  address += trimmed;
  return address;
}

platform::Result<Value, IntegrationError> website_contacts_body(const Value& input) {
  // The address is read first, so when both inputs are bad the error names "website".
  auto address = website_address(input);
  if (!address) return fail(std::move(address).error());
  auto pages = read_bounded_integer(input, kMaxPages, kMostPages);
  if (!pages) return fail(std::move(pages).error());
  const std::int64_t max_pages = pages->value_or(kDefaultPages);

  Object start_url;
  start_url.set("url", make_json_string(*address));
  Array start_urls;
  start_urls.push_back(Value(std::move(start_url)));
  Object proxy;
  proxy.set("useApifyProxy", Value(true));
  Object body;
  body.set("startUrls", Value(std::move(start_urls)));
  // Only one start URL is sent, so the limit per start URL and the limit for the whole run take
  // the same number: both are 5 when "max_pages" is absent.
  body.set("maxRequestsPerStartUrl", Value(max_pages));
  body.set("maxRequests", Value(max_pages));
  body.set("maxDepth", Value(1));
  body.set("sameDomain", Value(true));
  body.set("mergeContacts", Value(true));
  body.set("considerChildFrames", Value(false));
  body.set("proxyConfig", Value(std::move(proxy)));
  return Value(std::move(body));
}

}  // namespace

platform::Result<std::optional<std::int64_t>, IntegrationError> read_bounded_integer(const Value& input,
                                                                                     std::string_view key,
                                                                                     std::int64_t max) {
  const Value* value = input.get(key);
  if (value == nullptr || value->is_null()) return std::optional<std::int64_t>();
  if (const std::string* text = value->if_string(); text != nullptr && is_blank(*text)) {
    return std::optional<std::int64_t>();
  }
  const std::optional<std::int64_t> number = read_numeric_input(*value);
  // With a max of 20, 1 and 20 pass, while 0, 21 and a value that gave no number are refused.
  if (!number || *number < 1 || *number > max) return fail(IntegrationError::bad_value(key));
  return number;
}

platform::Status<IntegrationError> input_check(std::string_view method, const Value& input) {
  if (method != kMapsSearch) return Done{};
  const std::optional<std::size_t> terms = count_search_terms(input.get(kSearchTerms));
  if (!terms || *terms < 1 || *terms > kMostSearchTerms) return fail(IntegrationError::bad_value(kSearchTerms));
  auto places = read_bounded_integer(input, kMaxPlaces, kMostPlaces);
  if (!places) return fail(std::move(places).error());
  // No value is an error here, unlike in website_contacts_body, which has a default to fall back
  // on.
  if (!places->has_value()) return fail(IntegrationError::bad_value(kMaxPlaces));
  return Done{};
}

kit::HookOutcome<Value> request_body(std::string_view method, const Value& input) {
  if (method != kWebsiteContacts) return kit::kNotHandled;
  return hook_outcome_of(website_contacts_body(input));
}

void fill_hooks(kit::ProviderHooks& hooks) {
  // input_check returns a plain status and cannot say "not handled", so it goes in through the
  // always_decides wrapper; request_body already returns a HookOutcome and goes in directly.
  hooks.input_check = always_decides<&input_check>;
  hooks.request_body = &request_body;
}

}  // namespace korvela::connectors::apify
