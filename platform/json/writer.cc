#include "platform/json/writer.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/json/walk_stack.h"

namespace korvela::platform::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The offset of the first byte at or after `at` that needs an escape, eight bytes
// at a time: a byte's high bit is set in the marks when it is below 0x20, a quote
// or a backslash. A borrow can mark a byte wrongly only above a byte that is
// rightly marked, so the lowest mark is exact.
std::size_t plain_end(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v; };
  if constexpr (std::endian::native == std::endian::little) {
    while (at + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      const std::uint64_t marks =
          ((word - kOnes * 0x20) | zero_bytes(word ^ (kOnes * '"')) | zero_bytes(word ^ (kOnes * '\\'))) & ~word &
          kHighs;
      if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      at += 8;
    }
  }
  while (at < text.size() && !needs_escape(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Containers open on a stack rather than by recursion, so that any depth can be
// written. Each open container keeps its place in its elements or members; the
// values of one container are written in one loop, which stops to open a
// container inside it.
class Writer {
 public:
  Writer(std::string& out, const Value* written, std::string_view written_text)
      : out_(out), written_(written), written_text_(written_text) {}

  void write(const Value& root) {
    if (!opens(root)) {
      write_flat(root);
      return;
    }
    open(root);
    while (!open_.empty()) {
      Open& level = open_.top();
      const bool stopped = level.is_array ? write_rest(level, level.element, level.elements_end, element_value)
                                          : write_rest(level, level.member, level.members_end, member_value);
      if (stopped) continue;
      out_ += level.is_array ? ']' : '}';
      open_.pop();
    }
  }

 private:
  struct Open {
    Array::const_iterator element, elements_end;
    Members::const_iterator member, members_end;
    bool is_array;
    bool first;
  };

  // The value of one place: an array's element, or an object's member once its
  // key is written.
  static const Value& element_value(Writer&, const Value& element) { return element; }
  static const Value& member_value(Writer& writer, const Member& member) {
    append_string(writer.out_, member.key);
    writer.out_ += ':';
    return member.value;
  }

  // Writes what is left of a container from its place `next`; true when it
  // stopped to open a container inside it, false once it is done. The place is
  // kept in a local and stored before the opening, which may move the level.
  template <class Iterator, class Part>
  bool write_rest(Open& level, Iterator& next, Iterator end, Part value_of) {
    bool first = level.first;
    for (Iterator at = next; at != end; ++at) {
      if (!first) out_ += ',';
      first = false;
      const Value& value = value_of(*this, *at);
      if (opens(value)) {
        next = at + 1;
        level.first = false;
        open(value);
        return true;
      }
      write_flat(value);
    }
    return false;
  }

  // A container to open, unless it is the value whose text was written ahead.
  bool opens(const Value& value) const {
    return (value.is_array() || value.is_object()) && &value != written_;
  }

  void open(const Value& value) {
    if (const Array* elements = value.if_array()) {
      out_ += '[';
      open_.push({elements->begin(), elements->end(), {}, {}, true, true});
    } else {
      const Object& members = *value.if_object();
      out_ += '{';
      open_.push({{}, {}, members.begin(), members.end(), false, true});
    }
  }

  // A value that is no container to open.
  void write_flat(const Value& value) {
    if (&value == written_) {
      out_ += written_text_;
      return;
    }
    switch (value.type()) {
      case Type::null:
        out_ += "null";
        return;
      case Type::boolean:
        out_ += *value.if_bool() ? "true" : "false";
        return;
      case Type::number:
        value.if_number()->append_compact(out_);
        return;
      case Type::string:
        append_string(out_, *value.if_string());
        return;
      case Type::array:
      case Type::object:
        return;
    }
  }

  std::string& out_;
  const Value* written_;
  std::string_view written_text_;
  WalkStack<Open> open_;
};

}  // namespace

void append_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = plain_end(text, 0); i < text.size(); i = plain_end(text, run)) {
    out.append(text.data() + run, i - run);
    run = i + 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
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

void append_compact(std::string& out, const Value& value) { Writer(out, nullptr, {}).write(value); }

void append_compact(std::string& out, const Value& value, const Value& written, std::string_view written_text) {
  Writer(out, &written, written_text).write(value);
}

std::string write_compact(const Value& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace korvela::platform::json
