#pragma once
// What the call benchmarks share: the tools/call they send, the gateway's answers
// to it, and the bare loopback round trip that they are measured against.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "bench/timing_reporter.h"
#include "platform/net/tcp.h"

namespace korvela::bench {

inline constexpr std::string_view kCallLine =
    R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"korvela.table_window",)"
    R"("arguments":{"table":"Leads","page_size":20}}})";

// A table window of about `size` bytes: small ones go back as their JSON text,
// large ones as a summary.
inline std::string answer_body(std::size_t size) {
  std::string out = R"({"tableName":"Leads","rowCount":100000,"hasMore":true,"rows":[)";
  for (int i = 0; out.size() < size - 60; ++i) {
    if (i) out += ',';
    out += R"({"id":"row_)" + std::to_string(i) + R"(","name":"Person )" + std::to_string(i) +
           R"(","email":"person)" + std::to_string(i) + R"(@example.com"})";
  }
  out += R"(],"nextCursor":"c_20"})";
  return out;
}

// The answer sizes, as the benchmarks' argument.
inline constexpr std::int64_t kSmallAnswer = 1024;
inline constexpr std::int64_t kLargeAnswer = 40 * 1024;

// A line per answer size: benchmark `ours` ("ours/size" and the suffix of its
// name, such as "/real_time") against `theirs`, each under its label, and their
// ratio.
inline void print_answer_ratios(const TimingReporter& times, const std::string& ours, std::string_view ours_label,
                                const std::string& theirs, std::string_view theirs_label,
                                std::string_view suffix = "") {
  for (std::int64_t size : {kSmallAnswer, kLargeAnswer}) {
    const std::string arg = "/" + std::to_string(size) + std::string(suffix);
    auto ours_time = times.time_of(ours + arg);
    auto theirs_time = times.time_of(theirs + arg);
    if (!ours_time || !theirs_time) continue;
    std::printf("answer %5lld bytes  %.*s %8.1f us  %.*s %8.1f us  ratio %.2f\n", static_cast<long long>(size),
                static_cast<int>(ours_label.size()), ours_label.data(), *ours_time,
                static_cast<int>(theirs_label.size()), theirs_label.data(), *theirs_time, *ours_time / *theirs_time);
  }
}

// One connection to the gateway: `request` sent, the sending half shut, the whole
// answer received; false when any of it fails.
inline bool bare_round_trip(const platform::net::SocketAddress& address, std::string_view request) {
  auto stream = platform::net::TcpStream::connect(address);
  if (!stream || !stream->send_all(request) || !stream->shutdown_send()) return false;
  char buffer[8192];
  std::size_t received = 0;
  for (;;) {
    auto n = stream->receive(std::span<char>(buffer, sizeof buffer));
    if (!n || *n == 0) break;
    received += *n;
  }
  return received > 0;
}

}  // namespace korvela::bench
