/*
 * Builds the profile JSON by hand in a fixed member order and writes it to profile.json, which a
 * test can later overwrite under the same path.
 */
#include "korvela-agent-mcp/testing/profile_file.h"

#include <fstream>

#include "platform/json/writer.h"
#include "platform/text/decimal.h"

namespace korvela::agent::testing {

std::string ProfileFields::to_json() const {
  namespace json = platform::json;
  std::string out = "{\"gateway_url\":";
  json::append_string(out, gateway_url);
  out += ",\"bearer_token\":";
  json::append_string(out, bearer_token);
  out += ",\"bootstrap_code\":";
  json::append_string(out, bootstrap_code);
  out += ",\"workspace_id\":";
  json::append_string(out, workspace_id);
  out += ",\"session_id\":";
  json::append_string(out, session_id);
  out += ",\"expires_at_unix_seconds\":";
  platform::text::append_decimal(out, expires_at_unix_seconds);
  out += '}';
  return out;
}

// folder_ is declared before path_, so the folder exists when its path is read here.
ProfileFile::ProfileFile(std::string_view contents) : path_(folder_.path() + "/profile.json") {
  rewrite(contents);
}

void ProfileFile::rewrite(std::string_view contents) const {
  // Truncating leaves no tail of longer earlier contents; the file is closed on return.
  std::ofstream file(path_, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

}  // namespace korvela::agent::testing
