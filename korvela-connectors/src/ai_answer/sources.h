#pragma once

// The short list of source URLs that an AI answer carries.

#include <string>
#include <vector>

#include "platform/json/value.h"

namespace korvela::connectors::ai_answer {

// At most 10 texts, no two equal, in the order they were added.
using SourceList = std::vector<std::string>;

// Adds the value (the member of a provider answer that should hold a URL, or null
// when it is absent) when it is a JSON string that, trimmed, begins with
// "https://" or "http://", is at most 2048 bytes long and is not yet in a list
// that still has room. Anything else is left out without a word.
void add_source(SourceList& sources, const platform::json::Value* value);

}  // namespace korvela::connectors::ai_answer
