/*
 * Checks the extra headers that a declaration adds to its requests and returns them in the map's
 * key order, or the first fault found. Names compare in lower case against one growing list: the
 * reserved names, the headers the authentication sends, then each name already accepted. The small
 * text predicates work on bytes and hold no state.
 */
#include "declaration-catalog/checks/headers.h"

#include <algorithm>
#include <array>
#include <variant>

#include "declaration-catalog/checks/reading.h"
#include "platform/text/white_space.h"

namespace korvela::catalog::checks {
namespace {

// The headers that every request sets itself or that a declaration must never
// steer, in lower case.
constexpr std::array<std::string_view, 11> kReservedHeaders = {
    "host",       "cookie",       "expect",         "te",
    "upgrade",    "connection",   "content-type",   "content-length",
    "transfer-encoding", "authorization", "proxy-authorization",
};
constexpr std::string_view kForwardedPrefix = "x-forwarded-";
constexpr std::string_view kHeaders = "/headers";
constexpr std::size_t kMostHeaders = 4;

constexpr std::string_view kTokenSymbols = "!#$%&'*+-.^_`|~";

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The header names that the request already sends, by the authentication.
std::vector<std::string> headers_sent(const ProviderAuth& auth) {
  // Seeding with the reserved names lets one search catch both them and the authentication's own
  // headers; entries must be lower case, since the caller searches with a lowered name.
  std::vector<std::string> sent(kReservedHeaders.begin(), kReservedHeaders.end());
  if (const auto* header = std::get_if<ProviderAuth::Header>(&auth.form)) sent.push_back(ascii_lower(header->name));
  if (const auto* fields = std::get_if<ProviderAuth::Fields>(&auth.form)) {
    for (const AuthPlacement& placement : fields->placements) {
      if (placement.kind == AuthPlacement::Kind::header) sent.push_back(ascii_lower(placement.name));
    }
  }
  return sent;
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_reserved_header(std::string_view name) {
  const std::string lower = ascii_lower(name);
  return std::find(kReservedHeaders.begin(), kReservedHeaders.end(), lower) != kReservedHeaders.end() ||
         lower.starts_with(kForwardedPrefix);
}

// True for an empty name, so callers test for emptiness themselves.
bool is_header_token(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return is_ascii_alnum(c) || kTokenSymbols.find(c) != std::string_view::npos; });
}

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
    if (byte == 0xc2 && i + 1 < text.size()) {
      // C2 85 is refused, while C2 A0, the no-break space, passes.
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return true;
    }
  }
  return false;
}

Checked<std::vector<DeclaredHeader>> check_declared_headers(const std::map<std::string, std::string>& headers,
                                                            const ProviderAuth& auth) {
  if (headers.size() > kMostHeaders) return fail_at(kHeaders, message::kAtMostFourHeaders);
  std::vector<std::string> sent = headers_sent(auth);
  std::vector<DeclaredHeader> declared;
  for (const auto& [name, value] : headers) {
    const FilePointer at = child_pointer(kHeaders, name);
    const std::string lower = ascii_lower(name);
    // The list holds whole names only, so the separate reserved check is what refuses names such
    // as "X-Forwarded-For" by their prefix.
    if (name.empty() || !is_header_token(name) || std::find(sent.begin(), sent.end(), lower) != sent.end() ||
        is_reserved_header(name)) {
      return fail_at(at, message::kHeaderNotSent);
    }
    if (platform::text::is_blank(value) || has_control_character(value)) return fail_at(at, message::kHeaderValue);
    // The map keeps "X-Tag" and "x-tag" as two keys; recording the lowered name makes the second
    // one fail.
    sent.push_back(lower);
    // The name keeps the case in which the file wrote it.
    declared.push_back(DeclaredHeader{name, value});
  }
  return declared;
}

}  // namespace korvela::catalog::checks
