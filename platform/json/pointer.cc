/*
 * Follows a JSON Pointer through a value, one reference token at a time, and escapes tokens for
 * building pointers. Both resolve_pointer overloads share one template, which splits at "/" before
 * unescaping, so that an escaped slash stays inside its token. The result points into the given
 * root and no value is copied.
 */
#include "platform/json/pointer.h"

#include <charconv>

namespace korvela::platform::json {

namespace {

// Unescapes one reference token; false for a "~" not followed by 0 or 1.
bool unescape_token(std::string_view raw, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '~') {
      out += raw[i];
      continue;
    }
    if (i + 1 >= raw.size()) return false;
    // Taking both characters in one pass keeps "~01" as "~1"; replacing "~0" first and "~1"
    // afterwards would give "/".
    char next = raw[++i];
    if (next == '0') {
      out += '~';
    } else if (next == '1') {
      out += '/';
    } else {
      return false;
    }
  }
  return true;
}

// An array index: "0", or digits without a leading zero. "-" names no element.
bool parse_index(std::string_view token, std::size_t& index) {
  if (token.empty() || (token.size() > 1 && token[0] == '0')) return false;
  for (char c : token)
    if (c < '0' || c > '9') return false;
  // Digits too large for size_t fail here instead of wrapping round to some valid index.
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
  return ec == std::errc() && end == token.data() + token.size();
}

template <class V>
V* resolve(V& root, std::string_view pointer) {
  if (pointer.empty()) return &root;
  if (pointer[0] != '/') return nullptr;
  V* at = &root;
  std::string token;
  // For "/a/0" the tokens are "a" and "0". The pointer "/" has one empty token, which names the
  // member with the empty key.
  std::size_t start = 1;
  while (true) {
    std::size_t slash = pointer.find('/', start);
    std::string_view raw = pointer.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!unescape_token(raw, token)) return nullptr;
    if (auto* object = at->if_object()) {
      // Null when the key is absent, which the test below catches before the next step would use
      // it.
      at = object->find(token);
    } else if (auto* array = at->if_array()) {
      std::size_t index;
      if (!parse_index(token, index) || index >= array->size()) return nullptr;
      at = &(*array)[index];
    } else {
      return nullptr;
    }
    if (at == nullptr) return nullptr;
    // The last token had no slash after it. A trailing slash, as in "/a/", leads to one more,
    // empty token.
    if (slash == std::string_view::npos) return at;
    start = slash + 1;
  }
}

}  // namespace

const Value* resolve_pointer(const Value& root, std::string_view pointer) { return resolve(root, pointer); }
Value* resolve_pointer(Value& root, std::string_view pointer) { return resolve(root, pointer); }

std::string escape_pointer_token(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace korvela::platform::json
