#pragma once

// emailbison's answers: the results of the methods whose declaration maps no
// outputs, whether a result found nothing, and the code of a rejected e-mail
// address. None of them fails: a missing or mistyped member of an answer leaves
// an optional member out or takes a flag's default.
//
// Results begin with "provider" "emailbison" and "operation" (the method id as
// called). D, the answer's data, is the answer's member "data" when it has one,
// else the answer itself. Texts taken from an answer count only when they are
// non-empty JSON strings and are copied unchanged; flags count only when they are
// JSON booleans; a value said to be copied is copied whole, null included.
//
//   auto result = answer("mark_read", answer_json);  // a result object or NotHandled

#include <cstdint>
#include <optional>
#include <string_view>

#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "platform/json/value.h"

namespace korvela::connectors::emailbison {

inline constexpr std::string_view kDuplicateEmail = "duplicate_email";
// The provider's words for an e-mail address that another lead already has.
inline constexpr std::string_view kEmailTakenText = "The email has already been taken.";
inline constexpr std::uint16_t kUnprocessableStatus = 422;

// The result of a mark method: one flag.
platform::json::Value build_flag_answer(std::string_view method, std::string_view name, bool flag);

// The result of lead_create and lead_update: "lead_id", "email", "first_name" of D
// where present, then "status" with the given word.
platform::json::Value build_lead_answer(std::string_view method, const platform::json::Value& answer,
                                        std::string_view status);

// The result of sender_attach and sender_remove, read from the whole answer: the
// flag under its name (the answer's "success", else true), then "message".
platform::json::Value build_sender_answer(std::string_view method, std::string_view flag_name,
                                          const platform::json::Value& answer);

// The member "message" of a value, as a text.
std::optional<platform::json::Value> take_message(const platform::json::Value& value);

// The result of the twelve methods without declared outputs; NotHandled for every
// other method id, whose declared outputs are mapped.
kit::HookOutcome<platform::json::Value> answer(std::string_view method, const platform::json::Value& answer);

// Whether a method's result (what map_answer returned) found nothing; decides for
// every method id.
bool answer_is_empty(std::string_view method, const platform::json::Value& result);

// kDuplicateEmail for a status-422 answer whose "errors" (at the top, else inside
// "data") has an "email" array holding kEmailTakenText; none otherwise. A
// top-level "errors" that is no object hides the one inside "data".
std::optional<std::string_view> error_code(std::uint16_t status, const platform::json::Value& answer);

}  // namespace korvela::connectors::emailbison
