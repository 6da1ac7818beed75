/*
 * Serves the standard streams through Win32 handles, choosing a path for input and output
 * separately. A console is read and written in UTF-16 units with ReadConsoleW and WriteConsoleW;
 * anything else passes as raw bytes through ReadFile and WriteFile. The objects for both paths are
 * built together, and the choice then holds for the owner's lifetime. Standard error takes the
 * byte path even when it is a console.
 */
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/console/console.h"
#include "platform/console/wide_console.h"

namespace korvela::platform::console {
namespace {

// Keeps a size_t length within the 32-bit DWORD that the calls take. A plain cast would turn 4 GiB
// into 0; with the cap, the loops send it as 1 GiB pieces.
constexpr DWORD kLargestWrite = DWORD{1} << 30;

Status<io::IoError> write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() < kLargestWrite ? static_cast<DWORD>(bytes.size()) : kLargestWrite;
    DWORD n = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &n, nullptr)) return fail(io::last_os_error());
    // Without this stop, a write that succeeds but takes nothing would leave the view unchanged
    // and loop forever.
    if (n == 0) return fail(io::IoError{io::IoErrorKind::write_zero, 0, "failed to write whole buffer"});
    bytes.remove_prefix(n);
  }
  return Done{};
}

// Only a console has a console mode; a pipe, a file and the null device do not.
bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

class HandleInput final : public ByteSource {
 public:
  explicit HandleInput(HANDLE handle) : handle_(handle) {}
  Result<std::size_t, io::IoError> read_more(std::string& bytes) override {
    char chunk[65536];
    DWORD n = 0;
    if (!::ReadFile(handle_, chunk, sizeof chunk, &n, nullptr)) {
      // A pipe whose writer has closed it ends the input, as on Linux.
      if (::GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
      return fail(io::last_os_error());
    }
    // At the end of a file ReadFile succeeds with n at 0, so the caller gets the same 0 as for a
    // closed pipe.
    bytes.append(chunk, n);
    return std::size_t{n};
  }

 private:
  HANDLE handle_;
};

class HandleOutput final : public Output {
 public:
  explicit HandleOutput(HANDLE handle) : handle_(handle) {}
  Status<io::IoError> write_and_flush(std::string_view bytes) override { return write_all(handle_, bytes); }

 private:
  HANDLE handle_;
};

class SystemConsole final : public WideConsole {
 public:
  SystemConsole(HANDLE input, HANDLE output) : input_(input), output_(output) {}

  Result<std::size_t, io::IoError> read_units(std::span<char16_t> units) override {
    DWORD n = 0;
    const DWORD size = units.size() < kLargestWrite ? static_cast<DWORD>(units.size()) : kLargestWrite;
    if (!::ReadConsoleW(input_, units.data(), size, &n, nullptr)) return fail(io::last_os_error());
    // A typed line of only Ctrl-Z is how a console user ends the input.
    if (std::u16string_view(units.data(), n) == u"\x1a\r\n") return std::size_t{0};
    // Counts UTF-16 units, not bytes.
    return std::size_t{n};
  }

  Status<io::IoError> write_units(std::u16string_view units) override {
    while (!units.empty()) {
      const DWORD chunk = units.size() < kLargestWrite ? static_cast<DWORD>(units.size()) : kLargestWrite;
      DWORD n = 0;
      if (!::WriteConsoleW(output_, units.data(), chunk, &n, nullptr)) return fail(io::last_os_error());
      if (n == 0) return fail(io::IoError{io::IoErrorKind::write_zero, 0, "failed to write whole buffer"});
      units.remove_prefix(n);
    }
    return Done{};
  }

 private:
  HANDLE input_;
  HANDLE output_;
};

}  // namespace

struct StandardStreams::Streams {
  Streams() {
    // The streams are read and written through their handles; binary mode keeps
    // anything of the C library's that writes to them byte-exact too.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
  }

  // Members are initialised in declaration order, so the handles come first, then the objects
  // built on them, then the references that pick between those objects. Reordering them would use
  // members before they are set.
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  SystemConsole console{in, out};
  HandleInput source{in};
  LineReader lines{source};
  WideConsoleInput console_lines{console};
  HandleOutput handle_output{out};
  WideConsoleOutput console_output{console};
  // The cast gives both branches one type, as the two classes differ. Input and output are tested
  // apart, so piped input can go with console output.
  LineInput& input = is_console(in) ? static_cast<LineInput&>(console_lines) : lines;
  Output& output = is_console(out) ? static_cast<Output&>(console_output) : handle_output;
};

// Windows raises no SIGPIPE, so no signal is set up here; writing to a closed pipe fails in
// WriteFile instead.
StandardStreams::StandardStreams() : streams_(std::make_unique<Streams>()) {}
StandardStreams::~StandardStreams() = default;

LineInput& StandardStreams::input() { return streams_->input; }
Output& StandardStreams::output() { return streams_->output; }

// Needs no StandardStreams object, since the handle is looked up on each call.
void write_standard_error(std::string_view text) { (void)write_all(::GetStdHandle(STD_ERROR_HANDLE), text); }

}  // namespace korvela::platform::console
