#pragma once
// Profile files for tests: the six fields written as a JSON object into a file of
// a fresh temporary folder, removed again when the file is released. Paths are
// UTF-8, as the server takes them from its command line.
#include <cstdint>
#include <string>
#include <string_view>

#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/testing/temporary_folder.h"

namespace korvela::agent::testing {

// 2100-01-01 00:00 UTC: a profile that does not expire while tests run.
inline constexpr std::uint64_t kFarFuture = 4'102'444'800;

struct ProfileFields {
  std::string gateway_url;
  std::string bearer_token;
  std::string bootstrap_code = "bootstrap-code";
  std::string workspace_id = "workspace-1";
  std::string session_id = "session-1";
  std::uint64_t expires_at_unix_seconds = kFarFuture;

  std::string to_json() const;
};

// A profile in memory for a gateway at this address, as start-up would leave it.
AgentConnectionProfile profile_at(std::string url, std::string token = "token-1",
                                  std::string session = "session-1");

class ProfileFile {
 public:
  // The file is "profile.json" unless named (UTF-8, any characters).
  explicit ProfileFile(std::string_view contents, std::string_view file_name = "profile.json");
  explicit ProfileFile(const ProfileFields& fields) : ProfileFile(fields.to_json()) {}
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  const std::string& path() const { return path_; }
  void rewrite(std::string_view contents) const;
  void rewrite(const ProfileFields& fields) const { rewrite(fields.to_json()); }

 private:
  platform::testing::TemporaryFolder folder_;
  std::string path_;
};

}  // namespace korvela::agent::testing
