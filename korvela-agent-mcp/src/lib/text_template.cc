/*
 * Builds texts by copying a pattern and putting values where its {} stand. fill does this in one
 * pass over ready texts, while the Filler methods here each fill one hole through with, writing
 * numbers and JSON straight into the caller's string.
 */
#include "korvela-agent-mcp/src/lib/text_template.h"

#include <cassert>

#include "platform/json/writer.h"
#include "platform/text/decimal.h"

namespace korvela::agent {

namespace {
constexpr std::string_view kHole = "{}";
}  // namespace

void fill(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args) {
  auto arg = args.begin();
  std::size_t at = 0;
  // For "{}: {}" the holes are found at 0 and 4. Searching on from at, in the pattern alone, means
  // a {} inside an argument is copied as it is.
  for (std::size_t hole = pattern.find(kHole); hole != std::string_view::npos; hole = pattern.find(kHole, at)) {
    assert(arg != args.end());
    out.append(pattern, at, hole - at);
    out += *arg++;
    at = hole + 2;
  }
  assert(arg == args.end());
  out.append(pattern, at);
}

Filler& Filler::integer(std::int64_t value) {
  return with([&](std::string& out) { platform::text::append_decimal(out, value); });
}

Filler& Filler::unsigned_integer(std::uint64_t value) {
  return with([&](std::string& out) { platform::text::append_decimal(out, value); });
}

Filler& Filler::decimal(double value) {
  return with([&](std::string& out) {
    // A false return means no number was written, so a 0 keeps the text complete.
    if (!platform::text::append_shortest_plain_decimal(out, value)) out += '0';
  });
}

Filler& Filler::json(const platform::json::Value& value) {
  return with([&](std::string& out) { platform::json::append_compact(out, value); });
}

}  // namespace korvela::agent
