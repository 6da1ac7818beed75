// Any text as a profile file.
//
// - A text the JSON reader refuses, the profile reader refuses too.
// - A profile it accepts holds what the parsed document holds: each of the six
//   fields from the object's member or the array's element (an optional field left
//   out stays empty).
// - Written back, as an object and as an array, the profile reads the same.

#include <array>
#include <cstddef>
#include <string>

#include "fuzz/fuzz_check.h"
#include "korvela-agent-mcp/src/lib/profile_reader.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::fuzz {
namespace {

namespace json = platform::json;
using agent::AgentConnectionProfile;

constexpr std::array<std::string_view, 6> kKeys = {
    "gateway_url", "bearer_token", "bootstrap_code", "workspace_id", "session_id", "expires_at_unix_seconds"};

std::array<json::Value, 6> fields_of(const AgentConnectionProfile& p) {
  return {json::Value(p.gateway_url),  json::Value(p.bearer_token.view()), json::Value(p.bootstrap_code.view()),
          json::Value(p.workspace_id), json::Value(p.session_id),          json::Value(p.expires_at_unix_seconds)};
}

// The document's value of field `i`, as the profile holds it.
json::Value document_field(const json::Value& document, std::size_t i) {
  const json::Value* found = nullptr;
  if (const json::Array* array = document.if_array()) {
    if (i < array->size()) found = &(*array)[i];
  } else {
    found = document.get(kKeys[i]);
  }
  if (found == nullptr) return json::Value(std::string());
  if (const json::Number* n = found->if_number()) return json::Value(*n->as_u64());
  return *found;
}

void check_reads_back(const std::string& written, const std::array<json::Value, 6>& fields) {
  auto again = agent::read_profile_document(written);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(fields_of(*again) == fields);
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela::fuzz;
  const std::string_view text = as_text(data, size);

  auto profile = korvela::agent::read_profile_document(text);
  auto document = json::parse(text);
  if (!document) {
    FUZZ_CHECK(!profile.ok());
    return 0;
  }
  if (!profile) return 0;

  const std::array<json::Value, 6> fields = fields_of(*profile);
  for (std::size_t i = 0; i < fields.size(); ++i) FUZZ_CHECK(document_field(*document, i) == fields[i]);

  json::Object object;
  json::Array array;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    object.append_new(std::string(kKeys[i]), fields[i]);
    array.push_back(fields[i]);
  }
  check_reads_back(json::write_compact(object), fields);
  check_reads_back(json::write_compact(array), fields);
  return 0;
}
