/*
 * Reads loosely typed call inputs into checked values and assembles the JSON bodies sent for them.
 * Small readers tell whether one member is given, left out or at fault; the body builders call
 * them in turn and stop at the first error, so the order of those calls decides which key an error
 * names. One lead builder serves both the update body and each element of a lead list, and a call
 * for a single lead is first reshaped into a list so that it passes the same tests. No state is
 * kept between calls.
 */
#include "korvela-connectors/src/smartlead/input.h"

#include <algorithm>
#include <utility>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::smartlead::input {

namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

// Thirty-two digits are more than 64 bits can hold (20 at most), so read_id_text keeps an id as
// text and read_lead_list_id needs a range test of its own.
constexpr std::size_t kMostIdDigits = 32;
constexpr std::size_t kMostEmailBytes = 320;
constexpr std::size_t kMostCustomFields = 200;
constexpr std::size_t kMostCustomFieldKeyBytes = 100;
constexpr std::size_t kMostCustomFieldTextBytes = 2048;
constexpr std::size_t kMostLeadTextBytes = 1024;
constexpr std::size_t kMostCampaignNameCharacters = 200;
constexpr std::size_t kMostLeads = 400;
constexpr std::size_t kMostLeadListIds = 100;
constexpr std::size_t kMostTypeBytes = 64;

constexpr std::string_view kStart = "START";
constexpr std::string_view kPaused = "PAUSED";

IntegrationError bad(std::string_view key) { return IntegrationError::bad_value(key); }

// True for an empty text as well, since all_of finds nothing to refuse; id_text_of tests for
// emptiness before it calls this.
bool is_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The decimal text of an id value: a JSON integer as written, or a trimmed text;
// then 1 to 32 ASCII digits, so a sign, a point or a blank never pass.
std::optional<std::string> id_text_of(const Value* value) {
  if (value == nullptr) return std::nullopt;
  std::string text;
  if (const platform::json::Number* number = value->if_number()) {
    if (!number->is_integer()) return std::nullopt;
    // Using the written text avoids a conversion to a machine integer. A number such as -5 gets
    // this far and then fails the digit test on its sign.
    text = number->written();
  } else if (const std::string* written = value->if_string()) {
    text = trim_white_space(*written);
  } else {
    return std::nullopt;
  }
  if (text.empty() || text.size() > kMostIdDigits || !is_digits(text)) return std::nullopt;
  return text;
}

// For members where null means the same as leaving them out. "custom_fields" and "category_id"
// tell the two apart, so their readers do not use it.
bool is_absent_or_null(const Value* value) { return value == nullptr || value->is_null(); }

bool has_white_space(std::string_view text) {
  // The loop has no step of its own: decode_utf8 moves `at` past the character it reads. Whole
  // characters are tested, so a multi-byte space such as U+00A0 is found too.
  for (std::size_t at = 0; at < text.size();) {
    if (platform::text::is_white_space(platform::text::decode_utf8(text, at))) return true;
  }
  return false;
}

// An object or array as the value is refused. The text limit counts the bytes as given, whereas
// check_text trims a lead's other texts before it measures them.
bool is_custom_field(const platform::json::Member& member) {
  if (member.key.empty() || member.key.size() > kMostCustomFieldKeyBytes) return false;
  const Value& value = member.value;
  if (const std::string* text = value.if_string()) return text->size() <= kMostCustomFieldTextBytes;
  return value.is_null() || value.is_bool() || value.is_number();
}

// Decides what read_lead puts into the lead. A key that is neither here nor among the settings
// flags, such as "campaign_id", is dropped there.
bool is_lead_member(std::string_view key) {
  return key == kEmail || key == kCustomFields ||
         std::find(std::begin(kLeadTextFields), std::end(kLeadTextFields), key) != std::end(kLeadTextFields);
}

bool is_settings_flag(std::string_view key) {
  return std::find(std::begin(kSettingsFlags), std::end(kSettingsFlags), key) != std::end(kSettingsFlags);
}

// One lead object: "email", the lead text fields that have a value, then
// "custom_fields".
Read<Value> build_lead(const Value& lead) {
  auto email = read_email(lead);
  if (!email) return fail(std::move(email).error());
  Object out;
  out.append_new(std::string(kEmail), make_json_string(*email));
  for (std::string_view field : kLeadTextFields) {
    auto text = check_text(lead, field, kMostLeadTextBytes);
    if (!text) return fail(std::move(text).error());
    // A blank or null field is left out of the lead, not sent as an empty text.
    if (*text) out.append_new(std::string(field), make_json_string(**text));
  }
  if (auto copied = read_custom_fields(lead, out); !copied) return fail(std::move(copied).error());
  return Value(std::move(out));
}

// No list and an empty list differ: absent or null keeps the key out of the body, while [] is
// still sent as an empty array.
Read<std::optional<Array>> read_lead_list_ids(const Value& input) {
  const Value* ids = input.get(kLeadListIds);
  if (is_absent_or_null(ids)) return std::optional<Array>();
  const Array* elements = ids->if_array();
  if (elements == nullptr || elements->size() > kMostLeadListIds) return fail(bad(kLeadListIds));
  Array out;
  out.reserve(elements->size());
  for (const Value& element : *elements) {
    auto id = read_lead_list_id(element);
    if (!id) return fail(std::move(id).error());
    out.emplace_back(*id);
  }
  return std::optional<Array>(std::move(out));
}

// A flag given as false is copied like one given as true. If none was given the object stays
// empty, which build_leads_body takes as the sign to leave out "settings".
Read<Object> read_settings(const Value& input) {
  Object settings;
  for (std::string_view flag : kSettingsFlags) {
    const Value* value = input.get(flag);
    if (is_absent_or_null(value)) continue;
    const bool* given = value->if_bool();
    if (given == nullptr) return fail(bad(flag));
    settings.append_new(std::string(flag), Value(*given));
  }
  return settings;
}

// A category id: null, a JSON integer copied as it is, or a text that trims to a
// signed 64-bit integer, sent as that number.
std::optional<Value> category_value(const Value& value) {
  if (value.is_null()) return Value(nullptr);
  if (const platform::json::Number* number = value.if_number()) {
    // A JSON integer goes on without a range test here, while the text "9223372036854775808" is
    // refused by read_i64_text below. A blank text is refused as well and does not count as
    // absent.
    if (number->is_integer()) return Value(*number);
    return std::nullopt;
  }
  if (const std::string* text = value.if_string()) {
    if (auto whole = read_i64_text(trim_white_space(*text))) return Value(*whole);
  }
  return std::nullopt;
}

}  // namespace

Read<std::string> read_id_text(const Value& input, std::string_view key) {
  std::optional<std::string> text = id_text_of(input.get(key));
  if (!text) return fail(bad(key));
  return std::move(*text);
}

// The result has two layers that callers test in turn: a failed Read is a refused value, and a
// successful one holding an empty optional is a value that was not given.
Read<std::optional<std::uint64_t>> read_integer(const Value& input, std::string_view key) {
  const Value* value = input.get(key);
  if (is_absent_or_null(value)) return std::optional<std::uint64_t>();
  std::string text;
  if (const std::string* written = value->if_string()) {
    text = trim_white_space(*written);
    if (text.empty()) return std::optional<std::uint64_t>();
  } else if (const platform::json::Number* number = value->if_number()) {
    // Numbers go through the same digit parser as texts, so 5.0 and 1e3 fail on their point and
    // exponent although their values are whole.
    text = number->written();
  } else {
    return fail(bad(key));
  }
  std::optional<std::uint64_t> whole = read_u64_text(text);
  if (!whole) return fail(bad(key));
  return whole;
}

Read<std::optional<std::string_view>> check_text(const Value& input, std::string_view key, std::size_t limit) {
  const Value* value = input.get(key);
  if (is_absent_or_null(value)) return std::optional<std::string_view>();
  const std::string* text = value->if_string();
  if (text == nullptr) return fail(bad(key));
  const std::string_view trimmed = trim_white_space(*text);
  if (trimmed.empty()) return std::optional<std::string_view>();
  // Both tests see only what trimming leaves: "Ann" followed by a tab passes as "Ann", while a tab
  // between two letters is refused.
  if (trimmed.size() > limit || has_control_character(trimmed)) return fail(bad(key));
  return std::optional<std::string_view>(trimmed);
}

Read<std::string_view> read_email(const Value& input) {
  auto email = kit::required_text_input(input, kEmail);
  if (!email) return fail(std::move(email).error());
  const std::string_view text = *email;
  // An "@" at any position is enough; the parts around it are not examined.
  if (text.size() > kMostEmailBytes || text.find('@') == std::string_view::npos || has_white_space(text) ||
      has_control_character(text)) {
    return fail(bad(kEmail));
  }
  return text;
}

platform::Status<IntegrationError> read_custom_fields(const Value& input, Object& target) {
  const Value* fields = input.get(kCustomFields);
  // Only a missing member ends here without an error. A null goes on, is no object and fails
  // below.
  if (fields == nullptr) return Done{};
  const Object* members = fields->if_object();
  if (members == nullptr || members->size() > kMostCustomFields ||
      !std::all_of(members->begin(), members->end(), is_custom_field)) {
    return fail(bad(kCustomFields));
  }
  // Every member has passed by now, so a refused object leaves the target untouched.
  target.set(std::string(kCustomFields), copy_json_value(*fields));
  return Done{};
}

Read<Value> build_lead_update_body(const Value& input) { return build_lead(input); }

Read<Value> build_campaign_body(const Value& input) {
  auto name = kit::required_text_input(input, kName);
  if (!name) return fail(std::move(name).error());
  // This limit counts characters where the other text limits count bytes: 200 two-byte letters
  // pass although they take 400 bytes.
  if (count_scalars(*name) > kMostCampaignNameCharacters) return fail(bad(kName));
  auto client = read_integer(input, kClientId);
  if (!client) return fail(std::move(client).error());
  Object body;
  body.append_new(std::string(kName), make_json_string(*name));
  // Sent as a number whatever form it came in: the text "+42" becomes 42.
  if (*client) body.append_new(std::string(kClientId), Value(**client));
  return Value(std::move(body));
}

// The returned view is of one of the two constants, not of the input or of `lowered`, which ends
// with the call.
Read<std::string_view> read_campaign_status(const Value& input) {
  auto status = kit::required_text_input(input, kStatus);
  if (!status) return fail(std::move(status).error());
  const std::string lowered = ascii_lower(*status);
  if (lowered == "start" || lowered == "active") return kStart;
  if (lowered == "paused") return kPaused;
  return fail(bad(kStatus));
}

// A wrongly typed member is copied along, so that build_leads_body refuses it under the same key
// as in a call with many leads. An input that is no object gives one lead without members, which
// then fails on "email".
Value read_lead(const Value& input) {
  Object lead;
  Object leads;
  if (const Object* members = input.if_object()) {
    for (const platform::json::Member& member : *members) {
      if (is_lead_member(member.key)) {
        lead.append_new(member.key, copy_json_value(member.value));
      } else if (is_settings_flag(member.key)) {
        leads.append_new(member.key, copy_json_value(member.value));
      }
    }
  }
  Array list;
  list.emplace_back(std::move(lead));
  leads.set(std::string(kLeadList), Value(std::move(list)));
  return Value(std::move(leads));
}

Read<Value> build_leads_body(const Value& input) {
  const Value* list = input.get(kLeadList);
  const Array* elements = list != nullptr ? list->if_array() : nullptr;
  if (elements == nullptr || elements->empty() || elements->size() > kMostLeads) return fail(bad(kLeadList));
  Array leads;
  leads.reserve(elements->size());
  for (const Value& element : *elements) {
    // An element that is no object is blamed on the list, a fault inside a lead on that lead's own
    // key. One bad lead refuses the whole list.
    if (!element.is_object()) return fail(bad(kLeadList));
    auto lead = build_lead(element);
    if (!lead) return fail(std::move(lead).error());
    leads.push_back(std::move(lead).value());
  }
  Object body;
  body.append_new(std::string(kLeadList), Value(std::move(leads)));

  auto ids = read_lead_list_ids(input);
  if (!ids) return fail(std::move(ids).error());
  if (*ids) body.append_new(std::string(kLeadListIds), Value(std::move(**ids)));

  auto type = check_text(input, kType, kMostTypeBytes);
  if (!type) return fail(std::move(type).error());
  if (*type) body.append_new(std::string(kType), make_json_string(**type));

  auto settings = read_settings(input);
  if (!settings) return fail(std::move(settings).error());
  if (!settings->empty()) body.append_new("settings", Value(std::move(settings).value()));
  return Value(std::move(body));
}

// The two errors tell two faults apart: "12a" is no id and fails as "id", while
// "99999999999999999999" passes as 20 digits, exceeds 64 bits and fails as "lead_list_ids".
Read<std::uint64_t> read_lead_list_id(const Value& element) {
  std::optional<std::string> text = id_text_of(&element);
  if (!text) return fail(bad(kLeadListId));
  std::optional<std::uint64_t> id = read_u64_text(*text);
  if (!id) return fail(bad(kLeadListIds));
  return *id;
}

Read<Value> build_category_body(const Value& input) {
  Object body;
  // A null category is a value here: it is sent as null and is enough to make the body count as
  // filled.
  if (const Value* category = input.get(kCategoryId)) {
    std::optional<Value> value = category_value(*category);
    if (!value) return fail(bad(kCategoryId));
    body.append_new(std::string(kCategoryId), std::move(*value));
  }
  if (const Value* pause = input.get(kPauseLead); !is_absent_or_null(pause)) {
    const bool* given = pause->if_bool();
    if (given == nullptr) return fail(bad(kPauseLead));
    body.append_new(std::string(kPauseLead), Value(*given));
  }
  // Reached with no members when the category is absent and the pause is absent or null; the error
  // then names "category_id".
  if (body.empty()) return fail(bad(kCategoryId));
  return Value(std::move(body));
}

}  // namespace korvela::connectors::smartlead::input
