/*
 * Reads a file through Win32 in blocks of up to 8192 bytes; the stack buffer they pass through is
 * wiped after the last read or a failed one.
 */
#include <windows.h>

#include <string_view>

#include "platform/file/read_file.h"
#include "platform/text/utf16.h"

namespace korvela::platform::file {
namespace {

struct FileCloser {
  HANDLE handle;
  ~FileCloser() { ::CloseHandle(handle); }
};

}  // namespace

// The path is UTF-8, as the command line hands it over; the system takes UTF-16.
Result<secret::SecretString, io::IoError> read_file(const std::string& path) {
  // CreateFileW stops at the first NUL, so "a\0b" would otherwise open the file "a".
  if (path.find('\0') != std::string::npos) {
    return fail(io::IoError{io::IoErrorKind::invalid_input, 0, "file name contained an unexpected NUL byte"});
  }
  const auto wide = text::utf8_to_utf16(path);
  if (!wide) return fail(io::IoError{io::IoErrorKind::invalid_input, 0, "file name is not valid Unicode"});
  const std::wstring name(wide->begin(), wide->end());
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(io::last_os_error());
  FileCloser closer{handle};
  secret::SecretString out;
  char buffer[8192];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
      // The error is taken before the wipe, so that no later call can change what GetLastError
      // reports.
      const io::IoError error = io::last_os_error();
      secret::wipe(buffer, sizeof buffer);
      return fail(error);
    }
    // A successful read of zero bytes is the end; an empty file gives an empty string.
    if (n == 0) break;
    out.append(std::string_view(buffer, n));
  }
  secret::wipe(buffer, sizeof buffer);
  return out;
}

}  // namespace korvela::platform::file
