#pragma once
// Test support: a fresh folder under the system's temporary folder, removed with
// everything in it when released.
#include <string>

namespace korvela::platform::testing {

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace korvela::platform::testing
