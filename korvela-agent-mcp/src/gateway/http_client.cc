/*
 * Sends one JSON POST over a new loopback TCP connection and turns the bytes that come back into a
 * status and a JSON value. post_to_gateway drives the steps in a fixed order: credentials, URL
 * check, request text, connect, time-outs, send, read, parse. A step that fails ends the call with
 * an AgentError, so no later step works on a partial result. The answer stays in one SecretString
 * while the parser works on views into it, so that buffer must outlive the parse.
 */
#include "korvela-agent-mcp/src/gateway/http_client.h"

#include <chrono>
#include <optional>

#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using platform::fail;
using platform::secret::SecretString;

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kLoopbackPrefix = "127.0.0.1:";

constexpr std::string_view kEmptyInteger = "cannot parse integer from empty string";
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kIntegerTooLarge = "number too large to fit in target type";

SecretString build_request(const AgentConnectionProfile& profile, std::string_view path,
                           std::string_view authority, std::string_view bearer_token,
                           std::string_view body) {
  std::string length;
  platform::text::append_decimal(length, static_cast<std::uint64_t>(body.size()));
  SecretString request;
  // The fixed text comes to 146 characters and the length to at most 20 digits, so 256 covers both
  // and the appends below stay within the reserved size.
  request.reserve(256 + path.size() + authority.size() + bearer_token.size() +
                  profile.session_id.size() + body.size());
  for (std::string_view part :
       {std::string_view("POST "), path, std::string_view(" HTTP/1.1\r\nHost: "), authority,
        std::string_view("\r\nAuthorization: Bearer "), bearer_token,
        std::string_view("\r\nX-Korvela-Agent-Session: "), std::string_view(profile.session_id),
        std::string_view("\r\nContent-Type: application/json\r\nContent-Length: "),
        std::string_view(length), std::string_view("\r\nConnection: close\r\n\r\n"), body}) {
    request.append(part);
  }
  return request;
}

// The second word of a line, words being separated by runs of Unicode white space.
// A byte that begins no valid UTF-8 sequence counts as part of a word.
std::optional<std::string_view> second_word(std::string_view line) {
  std::size_t pos = 0;
  // Besides its answer, at_space leaves the size of the character at pos in `length`, which the
  // loops then use as their step.
  const auto at_space = [&](std::size_t& length) {
    length = platform::text::utf8_sequence_length(line.substr(pos));
    if (length == 0) {
      // A step of 0 would keep the loops below on the same byte for ever.
      length = 1;
      return false;
    }
    std::size_t offset = pos;
    return platform::text::is_white_space(platform::text::decode_utf8(line, offset));
  };
  std::size_t length = 0;
  // For "HTTP/1.1 200 OK" the first round ends at offset 8, and the second skips the space and
  // returns "200". A line that runs out before a word starts gives nothing.
  for (int word = 0; word < 2; ++word) {
    while (pos < line.size() && at_space(length)) pos += length;
    const std::size_t start = pos;
    while (pos < line.size() && !at_space(length)) pos += length;
    if (pos == start) return std::nullopt;
    if (word == 1) return line.substr(start, pos - start);
  }
  return std::nullopt;
}

platform::Result<std::uint16_t, AgentError> parse_status(std::string_view word) {
  const auto refuse = [](std::string_view message) {
    return fail(AgentError::passed(ErrorOrigin::integer_parser, std::string(message)));
  };
  // One leading plus sign is accepted, so "+200" reads as 200, while "+" alone counts as empty and
  // "-1" as an invalid digit.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return refuse(kEmptyInteger);
  std::uint32_t value = 0;
  // All characters are checked before any arithmetic, so "99999x" is reported as an invalid digit
  // and not as too large.
  for (char c : word) {
    if (c < '0' || c > '9') return refuse(kInvalidDigit);
  }
  for (char c : word) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit keeps the value at 65535 or less before the next multiplication,
    // so even a very long run of digits cannot overflow 32 bits.
    if (value > 65535) return refuse(kIntegerTooLarge);
  }
  return static_cast<std::uint16_t>(value);
}

// Whether `text` begins with `prefix`, ASCII letters in either case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    // Only the text's letter is lowered, so the prefix must be passed in lower case.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
  }
  return true;
}

// The body length that a head's Content-Length field gives, if any.
std::optional<std::size_t> announced_body_length(std::string_view head) {
  constexpr std::string_view kLength = "content-length:";
  // Seven digits keep the number small and are enough to pass the cap: 12345678 is cut to 1234567,
  // still more than kResponseCap, so the caller reserves nothing.
  constexpr std::size_t kMostDigits = 7;
  // The search starts at the first line end, which leaves the status line out. Each field view
  // runs on to the end of the head, and the digit loop stops at the carriage return.
  for (std::size_t line = head.find('\n'); line != std::string_view::npos; line = head.find('\n', line + 1)) {
    std::string_view field = head.substr(line + 1);
    if (!starts_with_ignoring_case(field, kLength)) continue;
    field.remove_prefix(kLength.size());
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    std::size_t length = 0;
    std::size_t digits = 0;
    while (digits < field.size() && digits < kMostDigits && field[digits] >= '0' && field[digits] <= '9') {
      length = length * 10 + static_cast<std::size_t>(field[digits++] - '0');
    }
    if (digits == 0) return std::nullopt;
    return length;
  }
  return std::nullopt;
}

// Once the head is in, room for the whole answer it announces is taken at once,
// so that a large body is not copied (and its old copies wiped) each time the
// buffer grows. It only sizes the buffer: the answer is read to its end all the
// same, however long it is. True once there is nothing more to look for: the
// head is in, or has not ended within the first reads.
bool reserve_announced_size(SecretString& answer) {
  const std::string_view received = answer.view();
  const std::size_t head_end = received.find("\r\n\r\n");
  // False asks for another look after the next read. Past 16384 bytes without a blank line the
  // search is given up, so it is not repeated over a growing buffer.
  if (head_end == std::string_view::npos) return received.size() > 2 * kReadChunk;
  const std::optional<std::size_t> length = announced_body_length(received.substr(0, head_end));
  // The subtraction cannot wrap, because the blank line lies within an answer the caller has
  // already held to kResponseCap. With a 200-byte head, lengths up to 270132 are reserved. The
  // reserve may move the text, so `received` must not be used after it.
  if (length && *length <= kResponseCap - head_end - 4) answer.reserve(head_end + 4 + *length);
  return true;
}

}  // namespace

platform::Result<GatewayAddress, AgentError> parse_gateway_url(std::string_view url) {
  if (!url.starts_with(kScheme)) return fail(AgentError::io(IoErrorKind::invalid_input, kInvalidUrl));
  const std::string_view rest = url.substr(kScheme.size());
  // The host is compared as text, so "localhost:8080" is refused although it names the same
  // machine. Any slash is refused too, even a single one at the end.
  if (!rest.starts_with(kLoopbackPrefix) || rest.find('/') != std::string_view::npos) {
    return fail(AgentError::io(IoErrorKind::invalid_input, kInvalidHost));
  }
  auto address = platform::net::parse_socket_address(rest);
  if (!address) return fail(AgentError::passed(ErrorOrigin::address_parser, address.error().message));
  return GatewayAddress{std::string(rest), *address};
}

platform::Result<GatewayResponse, AgentError> post_to_gateway(
    const AgentConnectionProfile& profile, std::string_view path, const json::Value& body,
    std::uint32_t timeout_seconds) {
  // One lookup supplies both the URL and the token, so the two belong together within a request.
  const GatewayCredentials credentials = get_current_credentials(profile);
  auto target = parse_gateway_url(credentials.gateway_url);
  if (!target) return fail(std::move(target).error());

  std::string body_text = json::write_compact(body);
  const SecretString request = build_request(profile, path, target->authority,
                                             credentials.bearer_token.view(), body_text);
  // The request now holds its own copy of the body. Wiping any earlier would send blanked text,
  // since build_request only gets a view.
  platform::secret::wipe(body_text);

  auto connected = platform::net::TcpStream::connect(target->address);
  if (!connected) return fail(AgentError::io(std::move(connected).error()));
  platform::net::TcpStream socket = std::move(*connected);
  // Widening comes before the multiplication: in 32 bits the product would wrap from 4294968
  // seconds on.
  const std::chrono::milliseconds timeout(std::uint64_t{timeout_seconds} * 1000);
  if (auto set = socket.set_send_timeout(timeout); !set) return fail(AgentError::io(set.error()));
  if (auto set = socket.set_receive_timeout(timeout); !set) return fail(AgentError::io(set.error()));
  if (auto sent = socket.send_all(request.view()); !sent) return fail(AgentError::io(sent.error()));
  // Ends the sending direction only; the answer is still read from the same socket.
  if (auto shut = socket.shutdown_send(); !shut) return fail(AgentError::io(shut.error()));
  auto answer = read_gateway_response(socket);
  if (!answer) return fail(std::move(answer).error());
  return parse_gateway_response(answer->view());
}

platform::Result<SecretString, AgentError> read_gateway_response(platform::net::TcpStream& socket) {
  SecretString answer;
  bool sized = false;
  char buffer[kReadChunk];
  // The stack buffer holds the last bytes received, so each way out of the loop must call this.
  const auto done = [&buffer] { platform::secret::wipe(buffer, sizeof buffer); };
  for (;;) {
    auto read = socket.receive(buffer);
    if (!read) {
      done();
      return fail(AgentError::io(std::move(read).error()));
    }
    if (*read == 0) break;
    // Tested before the append, so the answer never grows past the cap; one of exactly
    // kResponseCap bytes is still accepted.
    if (answer.size() + *read > kResponseCap) {
      done();
      return fail(AgentError::io(IoErrorKind::invalid_data, kResponseTooLarge));
    }
    answer.append(std::string_view(buffer, *read));
    if (!sized) sized = reserve_announced_size(answer);
  }
  done();
  // The kind matters here: unexpected_eof is among those that retry.h lists as a broken
  // connection, for which a request may be sent again.
  if (answer.empty()) return fail(AgentError::io(IoErrorKind::unexpected_eof, kClosedWithoutResponse));
  // Head and body are checked as one text, so the reported position counts from the first byte of
  // the head.
  if (auto bad = platform::text::first_invalid_utf8(answer.view())) {
    std::string message = "invalid utf-8 sequence at byte ";
    platform::text::append_decimal(message, static_cast<std::uint64_t>(*bad));
    return fail(AgentError::passed(ErrorOrigin::utf8_check, std::move(message)));
  }
  return answer;
}

platform::Result<GatewayResponse, AgentError> parse_gateway_response(std::string_view text) {
  const std::size_t split = text.find("\r\n\r\n");
  if (split == std::string_view::npos) {
    return fail(AgentError::io(IoErrorKind::other, kInvalidGatewayResponse));
  }
  const std::string_view head = text.substr(0, split);
  const std::string_view body = text.substr(split + 4);

  std::string_view status_line = head.substr(0, head.find('\n'));
  // When fields follow, the line still ends in a carriage return. When it is the whole head, the
  // split has already taken that off.
  if (status_line.size() < head.size() && status_line.ends_with('\r')) status_line.remove_suffix(1);
  const auto word = second_word(status_line);
  if (!word) return fail(AgentError::io(IoErrorKind::other, kMissingStatus));
  auto status = parse_status(*word);
  if (!status) return fail(std::move(status).error());

  // Handled before the parser, because empty text is not valid JSON. With no compact text set,
  // take_compact_body writes the empty object itself.
  if (body.empty()) return GatewayResponse{*status, json::Object{}, std::nullopt};
  auto parsed = json::parse_noting_form(body, kAnswerNestingLimit);
  if (!parsed) return fail(AgentError::from_read_error(parsed.error()));
  GatewayResponse answer{*status, std::move(parsed->value), std::nullopt};
  // The text is copied because `body` is a view into a buffer the caller releases. It is kept only
  // when compact, so take_compact_body returns compact text on either path.
  if (parsed->text_is_compact) answer.compact_body.emplace(body);
  return answer;
}

std::string take_compact_body(GatewayResponse& answer) {
  // Moving the text out leaves the optional set, so call this at most once for an answer. The
  // fallback needs `body` to be still in place.
  if (answer.compact_body) return std::move(*answer.compact_body);
  return json::write_compact(answer.body);
}

}  // namespace korvela::agent
