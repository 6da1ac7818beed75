/*
 * Creates a folder named by 8 random bytes in hex and deletes it on destruction.
 */
#include <cstdlib>
#include <filesystem>

#include "platform/random/random.h"
#include "platform/testing/temporary_folder.h"

namespace korvela::platform::testing {

// Windows has no mkdtemp: a random name is tried until one is new.
TemporaryFolder::TemporaryFolder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::byte bytes[8];
    random::fill_random_bytes(bytes);
    std::string name = "korvela-";
    for (std::byte b : bytes) {
      // High half first: 0x3f becomes "3f".
      name += "0123456789abcdef"[std::to_integer<unsigned>(b) >> 4];
      name += "0123456789abcdef"[std::to_integer<unsigned>(b) & 15];
    }
    std::error_code error;
    // False for a name already there as well as for an error; both lead to another name.
    if (std::filesystem::create_directory(base / name, error)) {
      path_ = (base / name).string();
      return;
    }
  }
  std::abort();
}

TemporaryFolder::~TemporaryFolder() {
  // Takes the error, so that a failed removal does not throw from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace korvela::platform::testing
