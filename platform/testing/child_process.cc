/*
 * Runs programs as children for tests and talks to them through pipes set up by spawn. run_child
 * feeds the input and collects both outputs in one poll loop, time_to_first_line stops its clock
 * at the first newline, and a LineChild keeps its child alive and trades lines with it through
 * exchange. Descriptors are plain ints with -1 for closed, so the code closes the child's input
 * before it waits for the child, which might otherwise wait for more. The handling of SIGPIPE
 * belongs to the whole process: these paths set it to ignored and put it back afterwards.
 */
#include "platform/testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

extern char** environ;

namespace korvela::platform::testing {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

// Resetting to -1 makes a second close harmless; the old number could by then belong to another
// file.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The high-water mark of the child's resident set (VmHWM), in KiB; 0 once it has
// ended. Its rusage would not do: that counts the image it was spawned from too.
long peak_resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number starts after the six characters of the label; strtol skips the blanks and stops
    // at the unit, so "VmHWM:  5120 kB" gives 5120.
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// How often the child's memory is looked at while it runs.
constexpr std::chrono::milliseconds kMemoryLook{20};

// Has no destructor: whoever receives a Child must close its open pipe ends and wait for its pid.
struct Child {
  pid_t pid = 0;
  Pipe in, out, err;
};

// Starts the program with pipes for its streams, SIGPIPE at its default; standard
// error is discarded unless `keep_errors`.
Result<Child, io::IoError> spawn(const std::string& program, const std::vector<std::string>& arguments,
                                 ChildOutput output, bool keep_errors) {
  Child child;
  for (Pipe* p : {&child.in, &child.out, &child.err}) {
    // The error pipe keeps its -1 ends here, which close_fd later passes over.
    if (p == &child.err && !keep_errors) continue;
    int fds[2];
    // Close-on-exec keeps the original pipe ends out of the started program; the copies made by
    // dup2 stay open there. Without it the child would hold the write end of its own input and
    // never see that input end.
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(io::last_os_error());
    p->read_end = fds[0];
    p->write_end = fds[1];
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child.in.read_end, STDIN_FILENO);
  if (output == ChildOutput::closed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, child.out.write_end, STDOUT_FILENO);
  }
  if (keep_errors) {
    posix_spawn_file_actions_adddup2(&actions, child.err.write_end, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }

  std::vector<char*> argv;
  // The pointers borrow from `program` and `arguments`, which outlive the posix_spawn call; the
  // list must end with a null.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // An ignored SIGPIPE would be inherited; the child starts as a host starts it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  const int spawned = posix_spawn(&child.pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent gives up the child's ends. If it kept the write ends, its own reads would never
  // reach the end of the output.
  close_fd(child.in.read_end);
  close_fd(child.out.write_end);
  close_fd(child.err.write_end);
  // With its reader gone, a pipe that is not collected breaks on the child's first write. The end
  // is now -1, so run_child does not poll it.
  if (output != ChildOutput::collected) close_fd(child.out.read_end);
  // posix_spawn returns the error number itself and does not report through errno.
  if (spawned != 0) {
    close_fd(child.in.write_end);
    close_fd(child.out.read_end);
    close_fd(child.err.read_end);
    return fail(io::os_error(spawned));
  }
  return child;
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit code and gives -1, as when the SIGKILL of run_child ends
  // it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Closes the child's input, reads the rest of its output, so that it never waits
// on a full pipe, and waits for its end.
void finish(pid_t pid, int& input, int& output) {
  close_fd(input);
  // What is read here is thrown away; the loop is there to keep the pipe from filling up.
  for (char buffer[8192]; ::read(output, buffer, sizeof buffer) > 0;) {
  }
  close_fd(output);
  wait_for_exit(pid);
}

Status<io::IoError> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(io::last_os_error());
    // A pipe may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Done{};
}

// SIGPIPE's handling before the first LineChild, and how many of them live.
int line_children = 0;
struct sigaction pipe_signal_before {};

void hold_pipe_signal_ignored() {
  // Only the first holder saves the old handling. A later one would save the ignored state, and
  // the original would be lost. The count is a plain int, so LineChild objects must not be made or
  // destroyed on several threads at once.
  if (line_children++ > 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &pipe_signal_before);
}

void release_pipe_signal() {
  if (--line_children == 0) sigaction(SIGPIPE, &pipe_signal_before, nullptr);
}

constexpr std::size_t kFirstCapacity = 64 * 1024;

}  // namespace

Result<ChildOutcome, io::IoError> run_child(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            std::string_view input,
                                            std::chrono::milliseconds limit,
                                            ChildOutput output) {
  auto spawned = spawn(program, arguments, output, true);
  if (!spawned) return fail(std::move(spawned).error());
  const pid_t pid = spawned->pid;
  Pipe& in = spawned->in;
  Pipe& out = spawned->out;
  Pipe& err = spawned->err;

  // Input goes in pieces as the pipe takes them, so that a child which answers
  // while it reads never waits for us to read its output.
  ::fcntl(in.write_end, F_SETFL, ::fcntl(in.write_end, F_GETFL) | O_NONBLOCK);

  // The child may stop reading; a write to its closed input must not end the test.
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  ChildOutcome outcome;
  std::size_t written = 0;
  // With nothing to send, the child sees the end of its input at once.
  if (input.empty()) close_fd(in.write_end);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Ends when both outputs are closed. Open input alone does not keep it going, since a child may
  // finish without reading everything.
  while (out.read_end >= 0 || err.read_end >= 0) {
    pollfd fds[3];
    int count = 0;
    if (in.write_end >= 0) fds[count++] = {in.write_end, POLLOUT, 0};
    if (out.read_end >= 0) fds[count++] = {out.read_end, POLLIN, 0};
    if (err.read_end >= 0) fds[count++] = {err.read_end, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    outcome.peak_memory_kib = std::max(outcome.peak_memory_kib, peak_resident_kib(pid));
    // The wait is cut to 20 ms so that the memory is looked at even while the pipes are quiet. The
    // mark only rises while the program runs, so the largest look counts; growth after the last
    // look is missed.
    const auto wait = std::min(left, kMemoryLook);
    if (::poll(fds, static_cast<nfds_t>(count), static_cast<int>(wait.count())) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < count; ++i) {
      // A hang-up or error also sets revents. The read or write below then finds out what
      // happened: a read gives 0 at the end, a write fails with EPIPE.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in.write_end) {
        const ssize_t n = ::write(in.write_end, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A full pipe or a signal leaves the rest for the next round. Any other failure means that
        // the child takes no more, and a finished input is closed so that the child sees its end.
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) close_fd(in.write_end);
        continue;
      }
      // A closed end has become -1 and matches no polled descriptor, so whatever is neither input
      // nor output is the error pipe.
      std::string& sink = fds[i].fd == out.read_end ? outcome.out : outcome.err;
      int& fd = fds[i].fd == out.read_end ? out.read_end : err.read_end;
      char buffer[8192];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close_fd(fd);
      }
    }
  }
  // After a time-out or a failed poll some ends are still open; they are closed before the wait.
  close_fd(in.write_end);
  close_fd(out.read_end);
  close_fd(err.read_end);
  sigaction(SIGPIPE, &previous, nullptr);

  outcome.exit_status = wait_for_exit(pid);
  return outcome;
}

Result<std::chrono::nanoseconds, io::IoError> time_to_first_line(const std::string& program,
                                                                 const std::vector<std::string>& arguments,
                                                                 std::string_view line,
                                                                 std::chrono::milliseconds limit) {
  // Taken before spawn, so the measured time includes starting the process.
  const auto start = std::chrono::steady_clock::now();
  auto spawned = spawn(program, arguments, ChildOutput::collected, false);
  if (!spawned) return fail(std::move(spawned).error());
  Child& child = *spawned;

  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  // The line is sent as given, without a newline added, and must go out in one write.
  bool written = ::write(child.in.write_end, line.data(), line.size()) == static_cast<ssize_t>(line.size());

  std::optional<std::chrono::nanoseconds> elapsed;
  const auto deadline = start + limit;
  while (written && !elapsed) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{child.out.read_end, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[8192];
    const ssize_t n = ::read(child.out.read_end, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // The line may arrive in several pieces; the time counts up to the piece that holds its
    // newline, and the text itself is dropped.
    if (std::find(buffer, buffer + n, '\n') != buffer + n) elapsed = std::chrono::steady_clock::now() - start;
  }
  // Without a line the child might never end, and finish would wait for it for ever, so it is
  // killed first.
  if (!elapsed) ::kill(child.pid, SIGKILL);
  finish(child.pid, child.in.write_end, child.out.read_end);
  sigaction(SIGPIPE, &previous, nullptr);
  if (!elapsed) return fail(io::IoError{io::IoErrorKind::timed_out, 0, "no line from the child"});
  return *elapsed;
}

Result<LineChild, io::IoError> LineChild::start(const std::string& program,
                                                const std::vector<std::string>& arguments) {
  auto spawned = spawn(program, arguments, ChildOutput::collected, false);
  if (!spawned) return fail(std::move(spawned).error());
  return LineChild(spawned->pid, spawned->in.write_end, spawned->out.read_end);
}

LineChild::LineChild(pid_t pid, int input, int output)
    : pid_(pid), input_(input), output_(output), received_(kFirstCapacity, '\0') {
  hold_pipe_signal_ignored();
}

LineChild::LineChild(LineChild&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      input_(std::exchange(other.input_, -1)),
      output_(std::exchange(other.output_, -1)),
      received_(std::move(other.received_)),
      filled_(std::exchange(other.filled_, 0)),
      line_size_(std::exchange(other.line_size_, 0)) {
  // The moved-from object is still destroyed and then releases once, so each constructed object
  // has to hold once, moved or not.
  hold_pipe_signal_ignored();
}

LineChild::~LineChild() {
  // A pid of 0 marks a moved-from object, whose child now belongs to another.
  if (pid_ != 0) finish(pid_, input_, output_);
  release_pipe_signal();
}

// The returned view includes the newline and points into received_, so it is valid only until the
// next call, which moves or regrows the buffer. For the same reason `line` must not be a view from
// an earlier exchange: the bytes shift before they are written.
Result<std::string_view, io::IoError> LineChild::exchange(std::string_view line) {
  // Normally nothing follows the last line; what does is kept for the next one.
  std::memmove(received_.data(), received_.data() + line_size_, filled_ - line_size_);
  // With "ab\ncd" in the buffer and "ab\n" handed out, filled_ goes from 5 to 2 and "cd" now
  // starts the buffer.
  filled_ -= line_size_;
  line_size_ = 0;
  if (auto written = write_all(input_, line); !written) return fail(std::move(written).error());
  for (std::size_t scanned = 0;;) {
    if (const void* end = std::memchr(received_.data() + scanned, '\n', filled_ - scanned)) {
      line_size_ = static_cast<std::size_t>(static_cast<const char*>(end) - received_.data()) + 1;
      return std::string_view(received_.data(), line_size_);
    }
    // Only new bytes are searched in the next round. An offset is kept rather than a pointer,
    // because read_more may move the buffer.
    scanned = filled_;
    if (auto read = read_more(); !read) return fail(std::move(read).error());
  }
}

// Reads what the child has written next, growing the buffer when it is full.
Status<io::IoError> LineChild::read_more() {
  // A full buffer would make read ask for 0 bytes and get 0 back, which looks like the child's
  // end. Doubling takes 65536 bytes to 131072.
  if (filled_ == received_.size()) received_.resize(2 * received_.size());
  for (;;) {
    const ssize_t n = ::read(output_, received_.data() + filled_, received_.size() - filled_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(io::last_os_error());
    if (n == 0) return fail(io::IoError{io::IoErrorKind::unexpected_eof, 0, "the child ended before its line"});
    filled_ += static_cast<std::size_t>(n);
    return Done{};
  }
}

}  // namespace korvela::platform::testing
