#pragma once

// The compact JSON writer: no white space, members in stored order, numbers as held.

#include <string>
#include <string_view>

#include "platform/json/value.h"
#include "platform/secret/secret_string.h"

namespace korvela::platform::json {

std::string write_compact(const Value& value);
void append_compact(std::string& out, const Value& value);

// The same, for a value that holds one value whose compact text the caller has
// already written: where the writer meets `written` (that very object in memory,
// not an equal one) it copies `written_text`, which must be that value's compact
// text, instead of writing the value again.
void append_compact(std::string& out, const Value& value, const Value& written, std::string_view written_text);

// A string as JSON: `"` and `\` escaped, \b \f \n \r \t for those controls, any
// other character below U+0020 as \u00XX in lower-case hex, all else unescaped.
void append_string(std::string& out, std::string_view text);
std::string write_string(std::string_view text);
// The same into memory that is wiped, for a text that is a secret.
void append_string(secret::SecretString& out, std::string_view text);

}  // namespace korvela::platform::json
