/*
 * Refuses a page fetch whose URL, options or method-specific input break the rules, and shapes the
 * answer of "scrape". input_check runs from the general to the particular: the URL and its guard,
 * the rules between options, then check_outputs or check_css_extractor for the one method that
 * needs it. Each step returns at its first failure, so the order decides which error a caller
 * sees. The checks change nothing in the input; even the parsed extractor is dropped once its
 * shape is known.
 */
#include "korvela-connectors/src/zenrows/mod.h"

#include <algorithm>
#include <array>
#include <string>

#include "korvela-connector-kit/src/integration/outbound_url_guard.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/reader.h"

namespace korvela::connectors::zenrows {

namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::json::Value;

constexpr std::string_view kUrl = "url";
constexpr std::string_view kJsRender = "js_render";
constexpr std::string_view kPremiumProxy = "premium_proxy";
constexpr std::string_view kAdaptive = "adaptive";
constexpr std::string_view kProxyCountry = "proxy_country";
constexpr std::string_view kWait = "wait";
constexpr std::string_view kWaitFor = "wait_for";
constexpr std::string_view kOutputs = "outputs";
constexpr std::string_view kCssExtractor = "css_extractor";

constexpr std::string_view kScrape = "scrape";
constexpr std::string_view kPageData = "page_data";
constexpr std::string_view kExtractCss = "extract_css";

constexpr std::string_view kContent = "content";
constexpr std::string_view kTitle = "title";

// "outputs" that asks for every list.
constexpr std::string_view kAllOutputs = "*";
// The lists of a page that "page_data" can ask for.
constexpr std::array<std::string_view, 12> kOutputNames = {
    "emails", "phone_numbers", "links", "headings", "metadata", "images",
    "menus",  "hashtags",      "audios", "videos",  "tables",   "favicon",
};

IntegrationError refused(std::string_view key) { return IntegrationError::bad_value(key); }

// The trimmed text of a non-blank JSON string at the key.
std::optional<std::string_view> text_option(const Value& input, std::string_view key) {
  return kit::trimmed_text(input.get(key));
}

// Lower-case ASCII letters only: "us" passes, "US" and "usa" do not.
bool is_country_code(std::string_view code) {
  return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The rules between the fetch options, in order.
Status check_options(const Value& input) {
  const bool js_render = input_flag(input, kJsRender);
  const bool premium_proxy = input_flag(input, kPremiumProxy);
  const bool adaptive = input_flag(input, kAdaptive);
  // Adaptive mode excludes both flags. As waiting needs js_render, an adaptive fetch can't wait
  // either.
  if (adaptive && (js_render || premium_proxy)) return fail(refused(kAdaptive));
  if (std::optional<std::string_view> country = text_option(input, kProxyCountry)) {
    // A country needs a proxy mode to act on: "us" passes with premium_proxy or adaptive and is
    // refused alone. A blank country counts as absent.
    if (!is_country_code(*country) || !(adaptive || premium_proxy)) return fail(refused(kProxyCountry));
  }
  // Waiting, for a time or for a selector, needs a rendered page.
  if (js_render) return Done{};
  if (text_option(input, kWaitFor)) return fail(refused(kWait));
  const Value* wait = input.get(kWait);
  // Any value but null counts as a wait here, even 0, false or an empty text.
  if (wait != nullptr && !wait->is_null()) return fail(refused(kWait));
  return Done{};
}

bool is_output_name(std::string_view name) {
  return std::find(kOutputNames.begin(), kOutputNames.end(), name) != kOutputNames.end();
}

bool is_css_selector_map(const Value& value) {
  const platform::json::Object* selectors = value.if_object();
  // The empty object is refused here because all_of is true for an empty range.
  if (selectors == nullptr || selectors->empty()) return false;
  return std::all_of(selectors->begin(), selectors->end(), [](const platform::json::Member& member) {
    const std::string* selector = member.value.if_string();
    // The null test must come before the selector is read; a nested object or a number as selector
    // fails there.
    return !is_blank(member.key) && selector != nullptr && !is_blank(*selector);
  });
}

}  // namespace

bool input_flag(const Value& input, std::string_view option) {
  // No value and false both compare unequal to true, so an unreadable flag counts as off and is
  // not refused.
  return kit::optional_bool_input(input, option) == true;
}

Status check_outputs(const Value& input) {
  const std::optional<std::string_view> outputs = text_option(input, kOutputs);
  if (!outputs) return fail(refused(kOutputs));
  // "*" stands only alone; "*,links" falls through to the loop and fails, as "*" is no list name.
  if (*outputs == kAllOutputs) return Done{};
  std::string_view rest = *outputs;
  while (true) {
    const std::size_t comma = rest.find(',');
    // For "emails, links" the first round checks "emails" and the second "links", where the
    // missing comma makes substr take the whole rest. An empty item, as in "emails,,links" or
    // after a last comma, is refused; a repeated name passes.
    if (!is_output_name(trim_white_space(rest.substr(0, comma)))) return fail(refused(kOutputs));
    // Must come before the prefix is removed: npos + 1 wraps to 0, so the loop would check the
    // same last name forever.
    if (comma == std::string_view::npos) return Done{};
    rest.remove_prefix(comma + 1);
  }
}

Status check_css_extractor(const Value& input) {
  const std::optional<std::string_view> text = text_option(input, kCssExtractor);
  // The size is tested before parsing, so an oversized text never reaches the parser. Exactly
  // 4,000 bytes still pass.
  if (!text || text->size() > kCssExtractorLimit) return fail(refused(kCssExtractor));
  auto parsed = platform::json::parse(*text);
  if (!parsed || !is_css_selector_map(*parsed)) return fail(refused(kCssExtractor));
  return Done{};
}

Status input_check(std::string_view method, const Value& input) {
  auto url = kit::required_text_input(input, kUrl);
  if (!url) return fail(std::move(url).error());
  if (auto guarded = kit::check_endpoint_url(*url); !guarded) return guarded;
  if (auto options = check_options(input); !options) return options;
  if (method == kPageData) return check_outputs(input);
  if (method == kExtractCss) return check_css_extractor(input);
  // "scrape" and any other method end here with success; an unknown id is not refused.
  return Done{};
}

kit::HookOutcome<Value> answer(std::string_view method, const Value& answer) {
  if (method != kScrape) return kit::kNotHandled;
  const std::string* content = text_member(answer, kContent);
  platform::json::Object page;
  page.set(std::string(kContent), make_json_string(content != nullptr ? cut_to_bytes(*content, kContentLimit) : ""));
  // A title that is no text is left out, while a blank one is kept as "".
  if (const std::string* title = text_member(answer, kTitle)) {
    page.set(std::string(kTitle), make_json_string(trim_white_space(*title)));
  }
  return Value(std::move(page));
}

void fill_hooks(kit::ProviderHooks& hooks) {
  // Only these two hooks are set; the record's other entries stay as they were.
  hooks.input_check = always_decides<&input_check>;
  hooks.answer = &answer;
}

}  // namespace korvela::connectors::zenrows
