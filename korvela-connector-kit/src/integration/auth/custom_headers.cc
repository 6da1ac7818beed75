#include "korvela-connector-kit/src/integration/auth/custom_headers.h"

#include <algorithm>
#include <optional>

#include "declaration-catalog/checks/headers.h"
#include "korvela-connector-kit/src/integration/credentials.h"
#include "platform/json/reader.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::kit::auth {

using catalog::IntegrationError;
using platform::fail;
using platform::secret::SecretString;

namespace {

// Headers that the sender sets itself or that change how the request is carried.
constexpr std::string_view kRefusedNames[] = {
    "host", "cookie", "connection", "content-type", "content-length", "transfer-encoding",
};

bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// One member as read; a value that is no string is kept as none until the
// members are judged in order.
struct ReadMember {
  std::string name;
  std::optional<SecretString> value;
};

IntegrationError unreadable() { return IntegrationError::bad_value(kProviderCredential); }

// The members of the object, a repeated name merged into its first place; fails
// for a text that is no object, and as soon as a ninth name appears.
platform::Result<std::vector<ReadMember>, IntegrationError> read_members(std::string_view credential) {
  platform::json::Reader reader(credential);
  auto type = reader.peek();
  if (!type || *type != platform::json::Type::object || !reader.begin_object()) return fail(unreadable());
  std::vector<ReadMember> members;
  while (true) {
    auto key = reader.next_key();
    if (!key) return fail(unreadable());
    if (!*key) break;
    auto value_type = reader.peek();
    if (!value_type) return fail(unreadable());
    std::optional<SecretString> value;
    if (*value_type == platform::json::Type::string) {
      auto text = reader.read_secret_string();
      if (!text) return fail(unreadable());
      value = std::move(*text);
    } else if (!reader.skip_secret_value()) {
      return fail(unreadable());
    }
    auto same = std::find_if(members.begin(), members.end(), [&](const ReadMember& m) { return m.name == **key; });
    if (same != members.end()) {
      same->value = std::move(value);
      continue;
    }
    if (members.size() == kMostCustomHeaders) return fail(unreadable());
    members.push_back({std::move(**key), std::move(value)});
  }
  if (!reader.finish()) return fail(unreadable());
  return members;
}

}  // namespace

platform::Status<IntegrationError> check_custom_header_name(std::string_view name) {
  const auto refused = [] { return fail(IntegrationError::bad_value(kCustomHttpAuthHeader)); };
  if (name.empty() || name.size() > kMaxCustomHeaderNameLength) return refused();
  if (!std::all_of(name.begin(), name.end(), is_name_character)) return refused();
  const std::string lower = catalog::checks::ascii_lower(name);
  for (std::string_view refused_name : kRefusedNames) {
    if (lower == refused_name) return refused();
  }
  return platform::Done{};
}

platform::Result<std::vector<CustomHeader>, IntegrationError> read_custom_auth_headers(std::string_view credential) {
  // Text that is not UTF-8 is no JSON and never blank; trimming reads UTF-8 only.
  if (!platform::text::is_valid_utf8(credential)) return fail(unreadable());
  std::vector<CustomHeader> headers;
  if (platform::text::is_blank(credential)) return headers;
  auto members = read_members(credential);
  if (!members) return fail(std::move(members).error());
  headers.reserve(members->size());
  for (ReadMember& member : *members) {
    if (auto name = check_custom_header_name(member.name); !name) return fail(std::move(name).error());
    if (!member.value) return fail(unreadable());
    if (!is_clean_secret_text(member.value->view(), kMaxCustomHeaderValueBytes)) {
      return fail(IntegrationError::bad_value(kCustomHttpAuthHeader));
    }
    headers.push_back({std::move(member.name), std::move(*member.value)});
  }
  return headers;
}

}  // namespace korvela::kit::auth
