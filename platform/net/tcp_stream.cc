// What the TCP stream does alike on every system, over its system's `send`.
#include "platform/net/tcp.h"

namespace korvela::platform::net {

Status<io::IoError> TcpStream::send_all(std::string_view bytes) {
  while (!bytes.empty()) {
    auto sent = send(bytes);
    if (!sent) return fail(std::move(sent).error());
    if (*sent == 0) {
      return fail(io::IoError{io::IoErrorKind::write_zero, 0, "failed to write whole buffer"});
    }
    bytes.remove_prefix(*sent);
  }
  return Done{};
}

}  // namespace korvela::platform::net
