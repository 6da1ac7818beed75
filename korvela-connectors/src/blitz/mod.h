#pragma once

// The hooks of the blitz provider module: two cursor-paged searches whose input is
// a nested filter object (checked against the trees of search_input.h, which also
// give the published input schemas), and four lookups by LinkedIn URL whose answers
// are shaped here. Paging is the declaration's own.
//
// Hooks only read what they are given. Refusals are BadValue with a fixed text: a
// search's refusal names the published schema, a lookup's names the URL input key.
//
//   auto body = request_body("find_phone", input);  // {"person_linkedin_url": "..."}

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/json/value.h"

namespace korvela::connectors::blitz {

// The registered domain name that a LinkedIn URL's host is, or is under.
inline constexpr std::string_view kLinkedInDomain = "linkedin.com";
// The most bytes of a trimmed LinkedIn URL.
inline constexpr std::size_t kMaxLinkedInUrlBytes = 2048;

// The published input schema of the two searches, built anew; none for any other
// id.
std::optional<platform::json::Value> input_schema(std::string_view method);

// The body of every method: a search after its filter check, a lookup after the
// LinkedIn URL check; NotHandled for an id that is none of the six.
kit::HookOutcome<platform::json::Value> request_body(std::string_view method, const platform::json::Value& input);

// The body of a search: "people" and "company" when non-empty objects, "max_results"
// when given, "cursor" when not blank; no other key.
platform::json::Value search_body(const platform::json::Value& input);

// The shaped answer of a lookup; NotHandled for the searches and any other id,
// whose answers go through the declared outputs. Never an error.
kit::HookOutcome<platform::json::Value> answer(std::string_view method, const platform::json::Value& answer);

// Which fields a lookup lifts out of its answer.
enum class LookupMode { person, company, phone };

// The lookup answer with "provider", "operation" and "found" set in it, a blank or
// non-text "phone" removed, and the mode's fields copied to the top. Keys already
// in the answer keep their places.
platform::json::Value lift_lookup_fields(std::string_view method, LookupMode mode, const platform::json::Value& answer);

// One lifted field: the key it is set under and the pointer it is read at.
struct PointerField {
  std::string_view key;
  std::string_view pointer;
};

// Sets each row's key to the value at its pointer in the source: a boolean or a
// number as it is, a text untrimmed when it is not blank; anything else is skipped.
void copy_pointer_fields(platform::json::Object& answer, const platform::json::Value& source,
                         std::span<const PointerField> fields);

// Puts the module's hooks into blitz's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::blitz
