#pragma once

// The request bodies of emailbison's write methods: lists of ids, recipient lists,
// custom variables given two ways, a weekly schedule and a campaign's sequence.
//
// A body is built from the call input, which is only read; its members keep the
// order in which they are written here. Every refusal is BadValue naming one input
// key (a literal of this module, so it lives for the process); the first one
// wins and nothing of a partly built body is returned. Texts count characters as
// Unicode scalar values and bytes as UTF-8 bytes; a trimmed text has lost its
// White_Space at both ends.
//
//   auto body = bodies::request_body("lead_enroll", input);  // a body, JSON null, an error or NotHandled

#include <cstddef>
#include <span>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::emailbison::bodies {

using BodyResult = platform::Result<platform::json::Value, catalog::IntegrationError>;
using BodyStatus = platform::Status<catalog::IntegrationError>;

inline constexpr std::size_t kMaxSubjectCharacters = 200;
inline constexpr std::size_t kMaxMessageBytes = 10'240;
inline constexpr std::size_t kMaxRecipients = 50;
inline constexpr std::size_t kMaxLeadIds = 100;
inline constexpr std::size_t kMaxSenderEmailIds = 50;
inline constexpr std::size_t kMaxCustomVariableNameCharacters = 80;
inline constexpr std::size_t kMaxSequenceTitleCharacters = 120;
inline constexpr std::size_t kMaxSequenceSteps = 8;

// The trimmed text of a member that is a non-blank text, under the same key;
// nothing otherwise.
void copy_text(platform::json::Object& body, const platform::json::Value& input, std::string_view key);

// Each member that is true or false, under the same key, in list order; members
// of any other kind are left out.
void copy_fields(platform::json::Object& body, const platform::json::Value& input,
                 std::span<const std::string_view> keys);

// An id as a JSON number: a number written as a whole number of 64 bits
// (unsigned or signed) kept as written, or a text that, trimmed, is a signed
// decimal integer ("+012" is 12). Anything else is BadValue naming the key.
BodyResult read_id_text(const platform::json::Value& input, std::string_view key);

// An array of 1 to `limit` ids: numbers as read_id_text keeps them, a text that
// trimmed is a signed decimal integer as that number, any other non-empty text
// unchanged. An empty text or any other value fails, as does a member that is no
// array of that size: BadValue naming the key.
BodyResult read_id_list(const platform::json::Value& input, std::string_view key, std::size_t limit);

// A recipient list written unchanged: an array of at most kMaxRecipients objects
// whose "email_address" is a text holding "@". Absent, or empty, it fails when
// required and is left out otherwise.
BodyStatus read_recipients(platform::json::Object& body, const platform::json::Value& input, std::string_view key,
                           bool required);

// Removes every object whose "name" is a text equal to the name, byte for byte.
void remove_custom_variable(platform::json::Array& list, std::string_view name);

// lead_create (`update` false: "existing_lead_behavior" "patch", a required first
// name and e-mail) or lead_update (every member optional).
BodyResult build_lead_body(const platform::json::Value& input, bool update);

// lead_enroll: up to kMaxLeadIds "lead_ids" and "allow_parallel_sending".
BodyResult build_enroll_body(const platform::json::Value& input);

// reply_compose (`compose` true: "to_emails" required) or reply_forward.
BodyResult build_reply_body(const platform::json::Value& input, bool compose);

// sequence_create, or sequence_update (`update` true: every step names its "id",
// and a variant its base step by "variant_from_step_id"). A step's numbers
// ("wait_in_days", "order", the variant's base) are whole numbers in any written
// form (3.0, 1e1) and are sent in plain digits.
BodyResult build_sequence_body(const platform::json::Value& input, bool update);
BodyResult build_sequence_step(const platform::json::Value& step, bool update);

// The body of a method: the built body, JSON null for the two methods that send
// none (campaign_pause, campaign_resume), or NotHandled for every method whose
// declared body fields stand.
kit::HookOutcome<platform::json::Value> request_body(std::string_view method, const platform::json::Value& input);

}  // namespace korvela::connectors::emailbison::bodies
