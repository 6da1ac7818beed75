#include "platform/url/url.h"

#include "platform/text/utf8.h"
#include "platform/url/percent_encode.h"
#include "platform/url/scheme_table.h"

namespace korvela::platform::url {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_c0_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }
bool is_slash(char c) { return c == '/' || c == '\\'; }

// The characters that end the authority of a URL with a special scheme.
constexpr std::string_view kAuthorityEnd = "/\\?#";

// Leading and trailing C0 controls and spaces go, and so does every tab and newline.
std::string clean(std::string_view text) {
  while (!text.empty() && is_c0_control_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_control_or_space(text.back())) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!is_tab_or_newline(c)) out += c;
  return out;
}

// An ASCII letter, then letters, digits, "+", "-" or ".", then ":". Gives the scheme
// in lower case and moves `rest` past the ":".
std::optional<std::string> take_scheme(std::string_view& rest) {
  if (rest.empty() || !is_alpha(rest.front())) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == ':') {
      rest.remove_prefix(i + 1);
      return scheme;
    }
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return std::nullopt;
}

// The userinfo percent-encode set: C0 controls, space, everything above "~", and
// " # / : ; < = > ? @ [ \ ] ^ ` { | }. Bytes of non-ASCII code points are above "~".
bool in_userinfo_set(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte > 0x7E) return true;
  return std::string_view(" \"#/:;<=>?@[\\]^`{|}").find(c) != std::string_view::npos;
}

// User name and password, split at the first ":". An "@" before the last one is
// part of them, and is encoded like every other character of the set.
void set_userinfo(Url& url, std::string_view userinfo) {
  std::size_t colon = userinfo.find(':');
  url.username = percent_encode(userinfo.substr(0, colon), in_userinfo_set);
  if (colon != std::string_view::npos && colon + 1 < userinfo.size())
    url.password = percent_encode(userinfo.substr(colon + 1), in_userinfo_set);
}

// Decimal digits only; leading zeros are allowed and an empty port is no port.
Status<UrlError> set_port(Url& url, std::string_view text, const SpecialScheme& scheme) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return fail(UrlError::invalid_port);
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return fail(UrlError::invalid_port);
  }
  if (!text.empty() && value != scheme.default_port) url.port = static_cast<std::uint16_t>(value);
  return Done{};
}

// The authority of ftp, http, https, ws and wss: any slashes and backslashes, then
// [userinfo "@"] host [":" port], up to the first "/", "\", "?" or "#".
Status<UrlError> read_authority(Url& url, std::string_view rest, const SpecialScheme& scheme) {
  while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
  std::string_view authority = rest.substr(0, rest.find_first_of(kAuthorityEnd));
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    set_userinfo(url, authority.substr(0, at));
    authority.remove_prefix(at + 1);
    if (authority.empty()) return fail(UrlError::missing_host);
  }
  // A ":" inside brackets belongs to an IPv6 address.
  std::size_t colon = authority.size();
  bool inside_brackets = false;
  for (std::size_t i = 0; i < authority.size() && colon == authority.size(); ++i) {
    if (authority[i] == '[') inside_brackets = true;
    if (authority[i] == ']') inside_brackets = false;
    if (authority[i] == ':' && !inside_brackets) colon = i;
  }
  if (colon == 0) return fail(UrlError::missing_host);
  Result<Host, UrlError> host = parse_host(authority.substr(0, colon));
  if (!host) return fail(host.error());
  url.host = std::move(*host);
  if (colon == authority.size()) return Done{};
  return set_port(url, authority.substr(colon + 1), scheme);
}

bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

// A file URL has a host only after two slashes (or backslashes): "file://host/".
// A drive letter there ("file://C:/") is the start of the path, and "localhost" is
// the same as no host.
Status<UrlError> read_file_host(Url& url, std::string_view rest) {
  url.host = NoHost{};
  for (int i = 0; i < 2; ++i) {
    if (rest.empty() || !is_slash(rest.front())) return Done{};
    rest.remove_prefix(1);
  }
  std::string_view text = rest.substr(0, rest.find_first_of(kAuthorityEnd));
  if (text.empty() || is_windows_drive_letter(text)) return Done{};
  Result<Host, UrlError> host = parse_host(text);
  if (!host) return fail(host.error());
  if (*host != Host{Domain{"localhost"}}) url.host = std::move(*host);
  return Done{};
}

}  // namespace

Result<Url, UrlError> parse(std::string_view text) {
  if (!text::is_valid_utf8(text)) return fail(UrlError::invalid_utf8);
  std::string cleaned = clean(text);
  std::string_view rest = cleaned;
  std::optional<std::string> scheme = take_scheme(rest);
  if (!scheme) return fail(UrlError::missing_scheme);
  const SpecialScheme* special = find_special_scheme(*scheme);
  if (special == nullptr) return fail(UrlError::unsupported_scheme);

  Url url;
  url.scheme = std::move(*scheme);
  Status<UrlError> read =
      url.scheme == "file" ? read_file_host(url, rest) : read_authority(url, rest, *special);
  if (!read) return fail(read.error());
  return url;
}

}  // namespace korvela::platform::url
