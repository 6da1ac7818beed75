#include "platform/json/reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/text/hex.h"
#include "platform/text/utf8.h"

namespace korvela::platform::json {

namespace {

// The bytes that end a plain run inside a string: the quote, the backslash,
// controls and the start of every non-ASCII sequence.
constexpr auto kStringStop = [] {
  std::array<bool, 256> stop{};
  for (int c = 0; c < 256; ++c) stop[c] = c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
  return stop;
}();

// Whether the value at this offset (after white space) is an array or an
// object, whose reading may grow the element and member stacks.
bool opens_container(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == '[' || text[at] == '{');
}

bool is_json_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Key equality with the cheap tests first: most keys of one object already
// differ in length or in their first byte.
bool same_key(const std::string& a, const std::string& b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

// The offset just past a string that starts at `at` and holds only printable
// ASCII without escapes; 0 for any other string.
std::size_t plain_string_end(std::string_view text, std::size_t at) {
  ++at;  // the opening quote
  while (at < text.size() && !kStringStop[static_cast<unsigned char>(text[at])]) ++at;
  return at < text.size() && text[at] == '"' ? at + 1 : 0;
}

// The key of the next object member when it is written plainly (printable
// ASCII, no escape) and its colon follows: what next_key reads when it
// succeeds, without the checks for faults. Moves `pos` past the colon; leaves
// it alone and answers false for anything else.
bool take_plain_key(std::string_view text, std::size_t& pos, bool first, std::string& key) {
  std::size_t at = pos;
  auto skip_blanks = [&] {
    while (at < text.size() && is_json_white_space(text[at])) ++at;
  };
  skip_blanks();
  if (!first) {
    if (at >= text.size() || text[at] != ',') return false;
    ++at;
    skip_blanks();
  }
  if (at >= text.size() || text[at] != '"') return false;
  const std::size_t begin = ++at;
  while (at < text.size() && !kStringStop[static_cast<unsigned char>(text[at])]) ++at;
  if (at >= text.size() || text[at] != '"') return false;
  const std::size_t end = at++;
  skip_blanks();
  if (at >= text.size() || text[at] != ':') return false;
  key.assign(text.data() + begin, end - begin);
  pos = at + 1;
  return true;
}

// The bytes from an opening quote at `at` to the closing quote (both included),
// or to the end of the text when the string is not closed.
std::size_t written_string_length(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
  return std::min(end + 1, text.size()) - at;
}

}  // namespace

ReadError Reader::error_at(std::size_t offset, std::string_view message) const {
  ReadError e{std::string(message), 1, 1};
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++e.line;
      line_start = i + 1;
    }
  }
  e.column = offset - line_start + 1;
  return e;
}

void Reader::skip_white_space() {
  while (pos_ < text_.size() && is_json_white_space(text_[pos_])) ++pos_;
}

Result<Type, ReadError> Reader::peek() {
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofValue));
  switch (text_[pos_]) {
    case 'n':
      return Type::null;
    case 't':
    case 'f':
      return Type::boolean;
    case '"':
      return Type::string;
    case '[':
      return Type::array;
    case '{':
      return Type::object;
    default:
      if (text_[pos_] == '-' || is_digit(text_[pos_])) return Type::number;
      return fail(error_here(message::kExpectedValue));
  }
}

Status<ReadError> Reader::read_literal(std::string_view word) {
  for (char expected : word) {
    if (pos_ >= text_.size()) return fail(error_here(message::kEofValue));
    if (text_[pos_] != expected) return fail(error_here(message::kExpectedIdent));
    ++pos_;
  }
  return Done{};
}

Status<ReadError> Reader::read_null() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  if (*type != Type::null) return fail(error_here(message::kExpectedValue));
  return read_literal("null");
}

Result<bool, ReadError> Reader::read_bool() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  if (*type != Type::boolean) return fail(error_here(message::kExpectedValue));
  bool value = text_[pos_] == 't';
  auto done = read_literal(value ? "true" : "false");
  if (!done) return fail(std::move(done).error());
  return value;
}

Result<Number, ReadError> Reader::read_number() {
  skip_white_space();
  std::size_t start = pos_;
  auto at_end = [&] { return pos_ >= text_.size(); };
  bool plain = true;
  auto bad = [&]() -> Result<Number, ReadError> {
    return fail(error_here(at_end() ? message::kEofValue : message::kInvalidNumber));
  };
  if (!at_end() && text_[pos_] == '-') ++pos_;
  if (at_end() || !is_digit(text_[pos_])) return bad();
  if (text_[pos_] == '0') {
    ++pos_;
    if (!at_end() && is_digit(text_[pos_])) return fail(error_here(message::kInvalidNumber));
  } else {
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
  }
  if (!at_end() && text_[pos_] == '.') {
    plain = false;
    ++pos_;
    if (at_end() || !is_digit(text_[pos_])) return bad();
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
  }
  if (!at_end() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    plain = false;
    ++pos_;
    if (!at_end() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (at_end() || !is_digit(text_[pos_])) return bad();
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
  }
  return Number::from_checked_text(text_.substr(start, pos_ - start), plain);
}

Status<ReadError> Reader::read_hex_escape(std::string& out) {
  auto read_four = [&](std::uint32_t& unit) -> Status<ReadError> {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= text_.size()) return fail(error_here(message::kEofString));
      int h = text::hex_digit_value(text_[pos_]);
      if (h < 0) return fail(error_here(message::kInvalidEscape));
      unit = unit * 16 + static_cast<std::uint32_t>(h);
      ++pos_;
    }
    return Done{};
  };
  std::uint32_t unit;
  if (auto s = read_four(unit); !s) return s;
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(error_here(message::kInvalidCodePoint));
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u')
      return fail(error_here(message::kLoneLeadingSurrogate));
    pos_ += 2;
    std::uint32_t low;
    if (auto s = read_four(low); !s) return s;
    if (low < 0xDC00 || low > 0xDFFF) return fail(error_here(message::kLoneLeadingSurrogate));
    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  text::append_utf8(out, unit);
  return Done{};
}

Status<ReadError> Reader::read_string_into(std::string& out) {
  ++pos_;  // the opening quote
  const char* data = text_.data();
  const std::size_t size = text_.size();
  while (true) {
    std::size_t run = pos_;
    while (run < size && !kStringStop[static_cast<unsigned char>(data[run])]) ++run;
    out.append(data + pos_, run - pos_);
    pos_ = run;
    if (pos_ >= size) return fail(error_here(message::kEofString));
    unsigned char c = static_cast<unsigned char>(data[pos_]);
    if (c == '"') {
      ++pos_;
      return Done{};
    }
    if (c < 0x20) return fail(error_here(message::kControlCharacter));
    if (c >= 0x80) {
      std::size_t length = text::utf8_sequence_length(text_.substr(pos_));
      if (length == 0) return fail(error_here(message::kInvalidUtf8));
      out.append(data + pos_, length);
      pos_ += length;
      continue;
    }
    // A backslash.
    ++pos_;
    if (pos_ >= size) return fail(error_here(message::kEofString));
    char e = data[pos_++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u':
        if (auto s = read_hex_escape(out); !s) return s;
        break;
      default:
        --pos_;
        return fail(error_here(message::kInvalidEscape));
    }
  }
}

Result<std::string, ReadError> Reader::read_string() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  if (*type != Type::string) return fail(error_here(message::kExpectedValue));
  std::string out;
  if (auto s = read_string_into(out); !s) return fail(std::move(s).error());
  return out;
}

Result<secret::SecretString, ReadError> Reader::read_secret_string() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  if (*type != Type::string) return fail(error_here(message::kExpectedValue));
  std::string scratch;
  scratch.reserve(written_string_length(text_, pos_));
  auto read = read_string_into(scratch);
  if (!read) {
    secret::wipe(scratch);
    return fail(std::move(read).error());
  }
  return secret::SecretString::take(scratch);
}

Status<ReadError> Reader::open(char bracket) {
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofValue));
  if (text_[pos_] != bracket) return fail(error_here(message::kExpectedValue));
  if (open_.size() >= nesting_limit_) return fail(error_here(message::kRecursionLimit));
  ++pos_;
  open_.push_back(true);
  return Done{};
}

Status<ReadError> Reader::begin_array() { return open('['); }
Status<ReadError> Reader::begin_object() { return open('{'); }

Result<bool, ReadError> Reader::next_element() {
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofList));
  bool first = open_.back();
  open_.back() = false;
  if (text_[pos_] == ']') {
    ++pos_;
    open_.pop_back();
    return false;
  }
  if (first) return true;
  if (text_[pos_] != ',') return fail(error_here(message::kExpectedListComma));
  ++pos_;
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofValue));
  if (text_[pos_] == ']') return fail(error_here(message::kTrailingComma));
  return true;
}

Result<std::optional<std::string>, ReadError> Reader::next_key() {
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofObject));
  bool first = open_.back();
  open_.back() = false;
  if (text_[pos_] == '}') {
    ++pos_;
    open_.pop_back();
    return std::optional<std::string>();
  }
  if (!first) {
    if (text_[pos_] != ',') return fail(error_here(message::kExpectedObjectComma));
    ++pos_;
    skip_white_space();
    if (pos_ >= text_.size()) return fail(error_here(message::kEofValue));
    if (text_[pos_] == '}') return fail(error_here(message::kTrailingComma));
  }
  if (text_[pos_] != '"') return fail(error_here(message::kKeyMustBeString));
  std::string key;
  if (auto s = read_string_into(key); !s) return fail(std::move(s).error());
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofObject));
  if (text_[pos_] != ':') return fail(error_here(message::kExpectedColon));
  ++pos_;
  return std::optional<std::string>(std::move(key));
}

Result<Value, ReadError> Reader::read_value() {
  Value value;
  if (auto s = read_value_into(value); !s) return fail(std::move(s).error());
  return value;
}

Status<ReadError> Reader::read_value_into(Value& out) {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  switch (*type) {
    case Type::null:
      out = Value();
      return read_literal("null");
    case Type::boolean: {
      auto b = read_bool();
      if (!b) return fail(std::move(b).error());
      out = Value(*b);
      return Done{};
    }
    case Type::number: {
      auto n = read_number();
      if (!n) return fail(std::move(n).error());
      out = Value(std::move(*n));
      return Done{};
    }
    case Type::string: {
      std::string s;
      if (auto done = read_string_into(s); !done) return done;
      out = Value(std::move(s));
      return Done{};
    }
    case Type::array: {
      if (auto s = begin_array(); !s) return s;
      const std::size_t start = element_stack_.size();
      while (true) {
        auto more = next_element();
        if (!more) return fail(std::move(more).error());
        if (!*more) break;
        if (!opens_container(text_, pos_)) {
          // A scalar reads straight into its place on the stack.
          if (auto s = read_value_into(element_stack_.emplace_back()); !s) return s;
          continue;
        }
        // Read into a local: the recursion may grow the stack and move its elements.
        Value element;
        if (auto s = read_value_into(element); !s) return s;
        element_stack_.push_back(std::move(element));
      }
      Array array;
      array.reserve(element_stack_.size() - start);
      for (std::size_t i = start; i < element_stack_.size(); ++i) array.push_back(std::move(element_stack_[i]));
      element_stack_.resize(start);
      out = Value(std::move(array));
      return Done{};
    }
    case Type::object: {
      if (auto s = begin_object(); !s) return s;
      const std::size_t start = member_stack_.size();
      while (true) {
        // The key goes straight into its slot; a key that is not plain, the
        // closing brace and every fault take the full path of next_key.
        const std::size_t slot = member_stack_.size();
        if (take_plain_key(text_, pos_, open_.back(), member_stack_.emplace_back().key)) {
          open_.back() = false;
        } else {
          member_stack_.pop_back();
          auto key = next_key();
          if (!key) return fail(std::move(key).error());
          if (!*key) break;
          member_stack_.emplace_back().key = std::move(**key);
        }
        skip_white_space();
        if (!opens_container(text_, pos_)) {
          if (auto s = read_value_into(member_stack_[slot].value); !s) return s;
          continue;
        }
        // Read into a local: the recursion may grow the stack and move its members.
        Value value;
        if (auto s = read_value_into(value); !s) return s;
        member_stack_[slot].value = std::move(value);
      }
      out = Value(take_object(start));
      return Done{};
    }
  }
  return fail(error_here(message::kExpectedValue));
}

Object Reader::take_object(std::size_t start) {
  const std::size_t count = member_stack_.size() - start;
  Object object;
  if (count > kSmallObject) {
    object.reserve(count);
    for (std::size_t i = start; i < member_stack_.size(); ++i)
      object.set(std::move(member_stack_[i].key), std::move(member_stack_[i].value));
  } else {
    // A key the text repeats keeps its first place and takes its last value.
    // Most objects repeat none, and their members move over in one go.
    const auto first = member_stack_.begin() + static_cast<std::ptrdiff_t>(start);
    bool repeats = false;
    for (auto i = first; i != member_stack_.end() && !repeats; ++i)
      repeats = std::any_of(first, i, [&](const Member& m) { return same_key(m.key, i->key); });
    std::vector<Member> members;
    if (!repeats) {
      members.assign(std::make_move_iterator(first), std::make_move_iterator(member_stack_.end()));
      member_stack_.resize(start);
      return Object::from_distinct_members(std::move(members));
    }
    members.reserve(count);
    for (std::size_t i = start; i < member_stack_.size(); ++i) {
      Member& member = member_stack_[i];
      auto same = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.key == member.key; });
      if (same != members.end()) {
        same->value = std::move(member.value);
      } else {
        members.push_back(std::move(member));
      }
    }
    object = Object::from_distinct_members(std::move(members));
  }
  member_stack_.resize(start);
  return object;
}

// Walks the value with the same steps as read_value_into, so that faults and
// their positions agree, but builds nothing: a string is read into a scratch
// buffer and dropped.
Status<ReadError> Reader::skip_value() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  switch (*type) {
    case Type::null:
      return read_literal("null");
    case Type::boolean: {
      auto b = read_bool();
      if (!b) return fail(std::move(b).error());
      return Done{};
    }
    case Type::number: {
      auto n = read_number();
      if (!n) return fail(std::move(n).error());
      return Done{};
    }
    case Type::string: {
      if (std::size_t end = plain_string_end(text_, pos_); end != 0) {
        pos_ = end;
        return Done{};
      }
      std::string scratch;
      return read_string_into(scratch);
    }
    case Type::array: {
      if (auto s = begin_array(); !s) return s;
      while (true) {
        auto more = next_element();
        if (!more) return fail(std::move(more).error());
        if (!*more) return Done{};
        if (auto s = skip_value(); !s) return s;
      }
    }
    case Type::object: {
      if (auto s = begin_object(); !s) return s;
      std::string key;
      while (true) {
        if (take_plain_key(text_, pos_, open_.back(), key)) {
          open_.back() = false;
        } else {
          auto next = next_key();
          if (!next) return fail(std::move(next).error());
          if (!*next) return Done{};
        }
        if (auto s = skip_value(); !s) return s;
      }
    }
  }
  return fail(error_here(message::kExpectedValue));
}

Status<ReadError> Reader::skip_secret_value() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  switch (*type) {
    case Type::string: {
      auto text = read_secret_string();
      if (!text) return fail(std::move(text).error());
      return Done{};
    }
    case Type::array: {
      if (auto s = begin_array(); !s) return s;
      while (true) {
        auto more = next_element();
        if (!more) return fail(std::move(more).error());
        if (!*more) return Done{};
        if (auto s = skip_secret_value(); !s) return s;
      }
    }
    case Type::object: {
      if (auto s = begin_object(); !s) return s;
      while (true) {
        auto key = next_key();
        if (!key) return fail(std::move(key).error());
        if (!*key) return Done{};
        if (auto s = skip_secret_value(); !s) return s;
      }
    }
    default:
      return skip_value();
  }
}

Status<ReadError> Reader::finish() {
  skip_white_space();
  if (pos_ != text_.size()) return fail(error_here(message::kTrailingCharacters));
  return Done{};
}

Result<Value, ReadError> parse(std::string_view text, std::size_t nesting_limit) {
  Reader reader(text, nesting_limit);
  auto value = reader.read_value();
  if (!value) return value;
  if (auto done = reader.finish(); !done) return fail(std::move(done).error());
  return value;
}

}  // namespace korvela::platform::json
