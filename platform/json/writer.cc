#include "platform/json/writer.h"

namespace korvela::platform::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

void append_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

void append_string(secret::SecretString& out, std::string_view text) {
  // Reserved for the longest escaping (six bytes a character), so that the
  // scratch text never grows and its one buffer is wiped below.
  std::string scratch;
  scratch.reserve(2 + 6 * text.size());
  append_string(scratch, text);
  out.append(scratch);
  secret::wipe(scratch);
}

std::string write_string(std::string_view text) {
  std::string out;
  append_string(out, text);
  return out;
}

void append_compact(std::string& out, const Value& value) {
  switch (value.type()) {
    case Type::null:
      out += "null";
      return;
    case Type::boolean:
      out += *value.if_bool() ? "true" : "false";
      return;
    case Type::number:
      value.if_number()->append_compact(out);
      return;
    case Type::string:
      append_string(out, *value.if_string());
      return;
    case Type::array: {
      out += '[';
      bool first = true;
      for (const Value& element : *value.if_array()) {
        if (!first) out += ',';
        first = false;
        append_compact(out, element);
      }
      out += ']';
      return;
    }
    case Type::object: {
      out += '{';
      bool first = true;
      for (const Member& member : *value.if_object()) {
        if (!first) out += ',';
        first = false;
        append_string(out, member.key);
        out += ':';
        append_compact(out, member.value);
      }
      out += '}';
      return;
    }
  }
}

std::string write_compact(const Value& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace korvela::platform::json
