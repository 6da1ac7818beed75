/*
 * Writes test profiles as JSON into a file of a temporary folder, and builds ready-made profiles
 * in memory. Field values become text in to_json, and rewrite puts that text in the file, at
 * construction and again when a test wants the contents changed under the same path.
 */
#include "korvela-agent-mcp/testing/profile_file.h"

#include <filesystem>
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

// path_ is built from folder_, so folder_ must stay declared first in the class.
ProfileFile::ProfileFile(std::string_view contents, std::string_view file_name)
    : path_(folder_.path() + "/" + std::string(file_name)) {
  rewrite(contents);
}

void ProfileFile::rewrite(std::string_view contents) const {
  // Named by its UTF-8 text, which the system's narrow file names cannot spell on
  // Windows.
  const std::u8string name(reinterpret_cast<const char8_t*>(path_.data()), path_.size());
  // Binary and truncating: the bytes land as given on Windows too, and a shorter text leaves no
  // tail of the previous one.
  std::ofstream file(std::filesystem::path(name), std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

AgentConnectionProfile profile_at(std::string url, std::string token, std::string session) {
  AgentConnectionProfile profile;
  profile.gateway_url = std::move(url);
  // The bootstrap code and the profile path are left unset.
  profile.bearer_token = SecretString(token);
  profile.workspace_id = "ws";
  profile.session_id = std::move(session);
  profile.expires_at_unix_seconds = kFarFuture;
  return profile;
}

}  // namespace korvela::agent::testing
