// korvela-test-child: the stand-in of the tests' child processes where /bin/cat
// and /bin/true do not exist (Windows).
//   korvela-test-child cat    copies standard input to standard output, as it reads
//                             (in writes of 64 KiB, each a system call under Wine)
//   korvela-test-child true   ends at once with status 0, reading nothing
#include <string>
#include <string_view>

#include "platform/console/console.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string_view mode = argv[1];
  if (mode == "true") return 0;
  if (mode != "cat") return 2;
  korvela::platform::console::StandardStreams streams;
  std::string line, pending;
  for (;;) {
    auto more = streams.input().read_line(line);
    if (!more) return 1;
    pending += line;
    if (!*more || pending.size() >= 65536) {
      if (!streams.output().write_and_flush(pending)) return 1;
      pending.clear();
    }
    if (!*more) return 0;
  }
}
