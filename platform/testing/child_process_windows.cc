#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/testing/child_process.h"
#include "platform/text/utf16.h"

namespace korvela::platform::testing {
namespace {

// How often the child's memory is looked at while it runs.
constexpr DWORD kMemoryLookMs = 20;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    reset();
    h_ = std::exchange(other.h_, nullptr);
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  void reset() {
    if (h_ != nullptr) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

struct Pipe {
  Handle read_end, write_end;
};

// A pipe of which the child inherits the reading end (`child_reads`) or the
// writing one; the parent's end is kept out of every child.
Result<Pipe, io::IoError> make_pipe(bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inherit, 1 << 16)) return fail(io::last_os_error());
  Pipe pipe{Handle(read_end), Handle(write_end)};
  ::SetHandleInformation(child_reads ? write_end : read_end, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// One argument as the C library of the child splits the command line again:
// quoted, with the backslashes before a quote (and before the closing one) doubled.
void append_quoted(std::u16string& line, std::u16string_view argument) {
  line += u'"';
  std::size_t backslashes = 0;
  for (char16_t unit : argument) {
    if (unit == u'\\') {
      ++backslashes;
      continue;
    }
    line.append(unit == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    line += unit;
  }
  line.append(backslashes * 2, u'\\');
  line += u'"';
}

Result<std::wstring, io::IoError> command_line(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string_view> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::u16string line;
  for (std::string_view word : words) {
    auto units = text::utf8_to_utf16(word);
    if (!units) return fail(io::IoError{io::IoErrorKind::invalid_input, 0, "argument is not valid UTF-8"});
    if (!line.empty()) line += u' ';
    append_quoted(line, *units);
  }
  return std::wstring(line.begin(), line.end());
}

struct Child {
  Handle process;
  Pipe in, out, err;
};

// The pipes of the child's three streams. A closed output is one whose reader is
// gone, or one that cannot be written (a child given no output handle at all gets
// one of the system's own instead).
Status<io::IoError> make_pipes(Child& child, ChildOutput output) {
  for (auto [pipe, child_reads] : {std::pair{&child.in, true}, {&child.out, false}, {&child.err, false}}) {
    auto made = make_pipe(child_reads);
    if (!made) return fail(std::move(made).error());
    *pipe = std::move(*made);
  }
  if (output != ChildOutput::collected) child.out.read_end.reset();
  if (output == ChildOutput::closed) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    child.out.write_end = Handle(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                               OPEN_EXISTING, 0, nullptr));
    if (child.out.write_end.get() == nullptr) return fail(io::last_os_error());
  }
  return Done{};
}

// Starts the process with the child's ends as its streams, the only handles it
// inherits.
Status<io::IoError> start_process(std::wstring& line, Child& child) {
  HANDLE inherited[3] = {child.in.read_end.get(), child.out.write_end.get(), child.err.write_end.get()};
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> list_memory(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return fail(io::last_os_error());
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inherited[0];
  startup.StartupInfo.hStdOutput = inherited[1];
  startup.StartupInfo.hStdError = inherited[2];
  startup.lpAttributeList = list;
  BOOL ok = ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                        nullptr, nullptr);
  io::IoError error = io::last_os_error();
  PROCESS_INFORMATION started{};
  // Wine, busy with many processes at once, now and then fails a start with
  // ERROR_INTERNAL_ERROR; the same start a moment later succeeds. Any other
  // failure, and a third internal error, is the test's.
  for (int attempt = 0; ok && attempt < 3; ++attempt) {
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW,
                         nullptr, nullptr, &startup.StartupInfo, &started)) {
      break;
    }
    error = io::last_os_error();
    ok = error.os_code == ERROR_INTERNAL_ERROR && attempt < 2;
    if (ok) ::Sleep(50);
  }
  ::DeleteProcThreadAttributeList(list);
  if (!ok) return fail(error);
  ::CloseHandle(started.hThread);
  child.process = Handle(started.hProcess);
  return Done{};
}

Result<Child, io::IoError> spawn(const std::string& program, const std::vector<std::string>& arguments,
                                 ChildOutput output) {
  auto line = command_line(program, arguments);
  if (!line) return fail(std::move(line).error());
  Child child;
  if (auto made = make_pipes(child, output); !made) return fail(std::move(made).error());
  auto started = start_process(*line, child);
  // The child's ends belong to the child now.
  child.in.read_end.reset();
  child.out.write_end.reset();
  child.err.write_end.reset();
  if (!started) return fail(std::move(started).error());
  return child;
}

// Reads the pipe to its end into `sink`.
void drain(HANDLE pipe, std::string& sink) {
  char buffer[8192];
  DWORD n = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) sink.append(buffer, n);
}

long peak_memory_kib(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace

Result<ChildOutcome, io::IoError> run_child(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            std::string_view input,
                                            std::chrono::milliseconds limit,
                                            ChildOutput output) {
  auto spawned = spawn(program, arguments, output);
  if (!spawned) return fail(std::move(spawned).error());
  Child& child = *spawned;
  ChildOutcome outcome;

  // Input, output and errors each have a thread, so that a child which answers
  // while it reads never waits for us. A write to a child that stopped reading
  // fails, and ends the input.
  std::thread writer([&] {
    std::string_view rest = input;
    DWORD n = 0;
    while (!rest.empty() &&
           ::WriteFile(child.in.write_end.get(), rest.data(), static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 16)),
                       &n, nullptr)) {
      rest.remove_prefix(n);
    }
    child.in.write_end.reset();
  });
  std::thread out_reader;
  if (child.out.read_end.get() != nullptr) out_reader = std::thread([&] { drain(child.out.read_end.get(), outcome.out); });
  std::thread err_reader([&] { drain(child.err.read_end.get(), outcome.err); });

  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    outcome.peak_memory_kib = std::max(outcome.peak_memory_kib, peak_memory_kib(child.process.get()));
    if (::WaitForSingleObject(child.process.get(), kMemoryLookMs) != WAIT_TIMEOUT) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timed_out = true;
      ::TerminateProcess(child.process.get(), 1);
      ::WaitForSingleObject(child.process.get(), INFINITE);
      break;
    }
  }
  writer.join();
  if (out_reader.joinable()) out_reader.join();
  err_reader.join();
  DWORD status = 0;
  ::GetExitCodeProcess(child.process.get(), &status);
  outcome.exit_status = static_cast<int>(status);
  return outcome;
}

}  // namespace korvela::platform::testing
