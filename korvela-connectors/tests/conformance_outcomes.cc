/*
 * Turns errors, statuses, requests and paging states into JSON values, so that what a provider did
 * can be compared with an expectation written in a case file. The other direction reads a paging
 * state, a paging kind or a transport error out of such a file and gives nullopt for a shape it
 * does not know. first_difference then walks expected and actual values side by side and describes
 * the first place where they part. Comparison rests on compact JSON text, so the order in which
 * members are appended here is part of the format that expectations must follow.
 */
#include "korvela-connectors/tests/conformance_outcomes.h"

#include <array>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/json/pointer.h"
#include "platform/json/writer.h"

namespace korvela::connectors::conformance {

namespace {

using catalog::IntegrationError;
using platform::json::Array;
using platform::json::Object;

// In kind order.
constexpr std::array<std::string_view, 24> kKindNames = {
    "Unspecified", "MissingValue", "BadValue",      "Message",         "Detailed",      "TimedOut",
    "Cancelled",   "ConnectionFailed", "UnusableAnswer", "TooLarge",   "MethodNotHandled", "Unauthorized",
    "Forbidden",   "RateLimited",  "Unavailable",   "ProviderMessage", "InvalidFields", "Headers",
    "Decode",      "Parameters",   "Transport",     "Choices",         "FieldError",    "Caller",
};

// A name's index is cast straight to kit::PagingKind in read_paging_kind, so the order here must
// follow that enum's values.
constexpr std::array<std::string_view, 4> kPagingKindNames = {"none", "cursor", "page", "offset"};

Value texts_value(const std::vector<std::string>& texts) {
  Array array;
  for (const std::string& text : texts) array.emplace_back(text);
  return array;
}

// Pairs become two-element arrays and not object members, which keeps their order and lets a name
// occur twice.
Value pairs_value(const std::vector<IntegrationError::TextPair>& pairs) {
  Array array;
  for (const auto& [first, second] : pairs) array.emplace_back(Array{Value(first), Value(second)});
  return array;
}

// The payload's members after "kind".
void add_payload(Object& out, const IntegrationError& error) {
  using E = IntegrationError;
  // The branch is picked at compile time from the payload's type. A type with no branch, such as
  // TimedOut, adds nothing, so its value holds "kind" alone; a new payload type with fields needs
  // a branch here or its fields will not show in comparisons.
  std::visit(
      [&out](const auto& payload) {
        using P = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<P, E::MissingValue> || std::is_same_v<P, E::BadValue> ||
                      std::is_same_v<P, E::Message> || std::is_same_v<P, E::Decode> ||
                      std::is_same_v<P, E::Transport> || std::is_same_v<P, E::Caller>) {
          out.append_new("text", Value(payload.text));
        } else if constexpr (std::is_same_v<P, E::Detailed>) {
          out.append_new("text", Value(payload.text));
          out.append_new("detail", Value(payload.detail));
        } else if constexpr (std::is_same_v<P, E::UnusableAnswer>) {
          out.append_new("reason", Value(static_cast<unsigned>(payload.reason)));
        } else if constexpr (std::is_same_v<P, E::ProviderMessage>) {
          // An absent code is left out and not written as null, so an expectation must omit the
          // key as well.
          if (payload.code) out.append_new("code", Value(*payload.code));
          out.append_new("text", Value(payload.text));
        } else if constexpr (std::is_same_v<P, E::InvalidFields>) {
          out.append_new("text", Value(payload.text));
          out.append_new("fields", texts_value(payload.fields));
        } else if constexpr (std::is_same_v<P, E::Choices>) {
          out.append_new("text", Value(payload.text));
          out.append_new("choices", texts_value(payload.choices));
        } else if constexpr (std::is_same_v<P, E::Headers>) {
          out.append_new("headers", pairs_value(payload.headers));
        } else if constexpr (std::is_same_v<P, E::Parameters>) {
          out.append_new("parameters", pairs_value(payload.parameters));
        } else if constexpr (std::is_same_v<P, E::FieldError>) {
          if (payload.field) out.append_new("field", Value(*payload.field));
          out.append_new("message", Value(payload.message));
        }
      },
      error.payload());
}

// Gives nullopt for a missing member and for one that is not a number; otherwise the outcome is
// that of as_u64.
std::optional<std::uint64_t> unsigned_member(const Value& value, std::string_view key) {
  const Value* member = value.get(key);
  if (member == nullptr || !member->is_number()) return std::nullopt;
  return member->if_number()->as_u64();
}

// A value's compact text, cut short for a report without splitting a character.
constexpr std::size_t kLongest = 160;

std::string shown(const Value& value) {
  std::string text = platform::json::write_compact(value);
  if (text.size() <= kLongest) return text;
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If byte 160 is the second byte of a
  // two-byte character, the cut moves back to 159 and the whole character is dropped. Reading
  // text[cut] is in range because the text is longer than 160 bytes here.
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "...";
}

std::string place(const std::string& pointer) { return pointer.empty() ? "at the top" : "at " + pointer; }

// Two long texts that differ are shown from a little before their first different
// byte, so that the difference is in sight.
std::optional<std::string> text_difference(const std::string& pointer, const Value& expected, const Value& actual) {
  constexpr std::size_t kBefore = 24;
  const std::string* want = expected.if_string();
  const std::string* have = actual.if_string();
  if (want == nullptr || have == nullptr) return std::nullopt;
  // When both values fit whole into a report, the plain "expected, got" message shows the
  // difference well enough.
  if (platform::json::write_compact(expected).size() <= kLongest && platform::json::write_compact(actual).size() <= kLongest) {
    return std::nullopt;
  }
  std::size_t at = 0;
  while (at < want->size() && at < have->size() && (*want)[at] == (*have)[at]) ++at;
  // If the texts part at byte 200, both are shown from byte 176, or slightly earlier so as not to
  // start inside a character. The bytes before the difference are equal, so one start serves both
  // texts, and it cannot lie past the end of either.
  std::size_t from = at > kBefore ? at - kBefore : 0;
  while (from > 0 && (static_cast<unsigned char>((*want)[from]) & 0xC0) == 0x80) --from;
  const auto tail = [from](const std::string& text) { return Value(std::string_view(text).substr(from)); };
  return place(pointer) + ": the texts part at byte " + std::to_string(at) + ": expected ..." + shown(tail(*want)) +
         ", got ..." + shown(tail(*have));
}

// Goes down to the innermost place that differs and returns at the first one found, so a report
// names one difference even if there are more. The pointer grows by one token per level.
std::optional<std::string> difference_at(const std::string& pointer, const Value& expected, const Value& actual) {
  const std::string expected_text = platform::json::write_compact(expected);
  const std::string actual_text = platform::json::write_compact(actual);
  // Equal compact text is what counts as equal, so two objects with the same members in another
  // order differ.
  if (expected_text == actual_text) return std::nullopt;
  if (auto texts = text_difference(pointer, expected, actual)) return texts;
  const std::string plain = place(pointer) + ": expected " + shown(expected) + ", got " + shown(actual);
  // An error where a value was expected, or the other way round, is shown whole.
  if (expected.is_object() && actual.is_object() && is_error_value(expected) == is_error_value(actual)) {
    const Object& want = *expected.if_object();
    const Object& have = *actual.if_object();
    // Members are matched by position, not looked up by key. For {"a":1,"b":2} against
    // {"b":2,"a":1} the report is that member 0 is "b", expected "a". Running to the longer size
    // catches a missing or unexpected member at the end.
    for (std::size_t i = 0; i < want.size() || i < have.size(); ++i) {
      if (i >= have.size()) return place(pointer) + ": missing member \"" + want.at(i).key + "\"";
      if (i >= want.size()) return place(pointer) + ": unexpected member \"" + have.at(i).key + "\"";
      if (want.at(i).key != have.at(i).key) {
        return place(pointer) + ": member " + std::to_string(i) + " is \"" + have.at(i).key + "\", expected \"" +
               want.at(i).key + "\"";
      }
      // Escaping keeps a key that contains "/" as one token; it is written "~1" in a JSON pointer.
      const std::string inner = pointer + "/" + platform::json::escape_pointer_token(want.at(i).key);
      if (auto found = difference_at(inner, want.at(i).value, have.at(i).value)) return found;
    }
  }
  if (expected.is_array() && actual.is_array()) {
    const Array& want = *expected.if_array();
    const Array& have = *actual.if_array();
    for (std::size_t i = 0; i < want.size() || i < have.size(); ++i) {
      const std::string inner = pointer + "/" + std::to_string(i);
      if (i >= have.size()) return place(inner) + ": missing element " + shown(want[i]);
      if (i >= want.size()) return place(inner) + ": unexpected element " + shown(have[i]);
      if (auto found = difference_at(inner, want[i], have[i])) return found;
    }
  }
  // Reached when the two differ in type, are plain values, or when just one of them is an error
  // value.
  return plain;
}

}  // namespace

// Indexes without a range check, so a kind added to the enum needs its name at the same position
// in kKindNames.
std::string_view kind_name(catalog::IntegrationErrorKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// A missing value comes out as {"error":{"kind":"MissingValue","text":"..."}}. The kind is
// appended before the payload, and expectations must list it first.
Value error_value(const IntegrationError& error) {
  Object inner;
  inner.append_new("kind", Value(kind_name(error.kind())));
  add_payload(inner, error);
  Object outer;
  outer.append_new("error", Value(std::move(inner)));
  return outer;
}

// The object must have "error" as its sole member and an object under it. {"error":"text"}, or an
// error beside other members, is taken as ordinary data.
bool is_error_value(const Value& value) {
  const Object* object = value.if_object();
  return object != nullptr && object->size() == 1 && object->at(0).key == "error" && object->at(0).value.is_object();
}

Value status_value(const platform::Status<IntegrationError>& status) {
  return status.ok() ? Value(kOk) : error_value(status.error());
}

Value request_value(const kit::ProviderRequest& request) {
  Object out;
  out.append_new("verb", Value(model::name_of(request.verb)));
  out.append_new("url", Value(request.url.view()));
  Array headers;
  for (const kit::ProviderHeader& header : request.headers) {
    headers.emplace_back(Array{Value(header.name.view()), Value(header.value.view())});
  }
  out.append_new("headers", Value(std::move(headers)));
  // A request without a body has no "body" member, which keeps it distinct from one whose body is
  // JSON null.
  if (request.body) out.append_new("body", *request.body);
  if (request.timeout_ms) out.append_new("timeout_ms", Value(*request.timeout_ms));
  return out;
}

Value state_value(const kit::PageState& state) {
  Object out;
  if (const auto* page = std::get_if<kit::PageState::Page>(&state.form)) {
    out.append_new("page", Value(page->number));
  } else if (const auto* cursor = std::get_if<kit::PageState::Cursor>(&state.form)) {
    out.append_new("cursor", Value(cursor->text));
  } else {
    // std::get throws if the state holds some other form, so a form added to PageState needs its
    // own branch above.
    const auto& offset = std::get<kit::PageState::Offset>(state.form);
    out.append_new("offset", Value(offset.offset));
    out.append_new("limit", Value(offset.limit));
  }
  return out;
}

// Three outcomes share one value: an error object, the state of the next page, or kEnd when there
// is no further page.
Value next_page_value(const platform::Result<kit::NextPage, IntegrationError>& next) {
  if (!next) return error_value(next.error());
  if (const auto* state = std::get_if<kit::PageState>(&*next)) return state_value(*state);
  return Value(kEnd);
}

// Reads back what state_value writes. The member count is checked first, so a state with an extra
// or misspelt member is refused and not partly read.
std::optional<kit::PageState> read_state(const Value& value) {
  const Object* object = value.if_object();
  if (object == nullptr) return std::nullopt;
  constexpr std::uint64_t kLargest32 = std::numeric_limits<std::uint32_t>::max();
  if (object->size() == 1) {
    const Value* cursor = value.get("cursor");
    if (cursor != nullptr && cursor->is_string()) return kit::PageState{kit::PageState::Cursor{*cursor->if_string()}};
    const auto page = unsigned_member(value, "page");
    // The bound comes before the cast: 4294967296 would otherwise wrap to page 0. The limit of an
    // offset state is held to 32 bits in the same way, while the offset keeps its 64.
    if (page && *page <= kLargest32) return kit::PageState{kit::PageState::Page{static_cast<std::uint32_t>(*page)}};
  }
  if (object->size() == 2) {
    const auto offset = unsigned_member(value, "offset");
    const auto limit = unsigned_member(value, "limit");
    if (offset && limit && *limit <= kLargest32) {
      return kit::PageState{kit::PageState::Offset{*offset, static_cast<std::uint32_t>(*limit)}};
    }
  }
  return std::nullopt;
}

std::optional<kit::PagingKind> read_paging_kind(const Value& value) {
  const std::string* name = value.if_string();
  if (name == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < kPagingKindNames.size(); ++i) {
    if (*name == kPagingKindNames[i]) return static_cast<kit::PagingKind>(i);
  }
  return std::nullopt;
}

// Accepts just the kinds listed below; another kind, such as "BadValue", gives nullopt. Message
// needs exactly a kind and a text, and the rest must have the kind alone, so a TimedOut with a
// text is refused.
std::optional<IntegrationError> read_transport_error(const Value& value) {
  if (!is_error_value(value)) return std::nullopt;
  const Value& inner = value.if_object()->at(0).value;
  const Value* kind = inner.get("kind");
  if (kind == nullptr || !kind->is_string()) return std::nullopt;
  using E = IntegrationError;
  const std::string& name = *kind->if_string();
  const Value* text = inner.get("text");
  if (name == "Message" && text != nullptr && text->is_string() && inner.if_object()->size() == 2) {
    return E(E::Message{*text->if_string()});
  }
  if (inner.if_object()->size() != 1) return std::nullopt;
  if (name == "TimedOut") return E(E::TimedOut{});
  if (name == "Cancelled") return E(E::Cancelled{});
  if (name == "ConnectionFailed") return E(E::ConnectionFailed{});
  if (name == "TooLarge") return E(E::TooLarge{});
  if (name == "Unauthorized") return E(E::Unauthorized{});
  if (name == "Forbidden") return E(E::Forbidden{});
  if (name == "RateLimited") return E(E::RateLimited{});
  if (name == "Unavailable") return E(E::Unavailable{});
  return std::nullopt;
}

// Searches member names as well as strings at any depth. It looks at the unescaped text, and
// numbers, booleans and null do not match.
bool mentions(const Value& value, std::string_view needle) {
  if (const std::string* text = value.if_string()) return text->find(needle) != std::string::npos;
  if (const Array* array = value.if_array()) {
    for (const Value& element : *array) {
      if (mentions(element, needle)) return true;
    }
  }
  if (const Object* object = value.if_object()) {
    for (const platform::json::Member& member : *object) {
      if (member.key.find(needle) != std::string::npos || mentions(member.value, needle)) return true;
    }
  }
  return false;
}

// A null pointer means there was no value at all, which is reported apart from a JSON null; that
// one is compared like other values. nullopt means no difference was found.
std::optional<std::string> first_difference(const Value& expected, const Value* actual) {
  if (actual == nullptr) return "expected " + shown(expected) + ", got nothing";
  return difference_at("", expected, *actual);
}

}  // namespace korvela::connectors::conformance
