/*
 * Reads JSON text in one pass, either into a whole Value or step by step as the caller asks for
 * elements and keys. Both ways move the same position pos_, and the helpers that return bool leave
 * a fault behind, which the public methods fetch with take_fault. Step-by-step containers are
 * tracked in open_, recursive ones in nested_. Elements and members being collected live on two
 * stacks shared by all levels, and each level remembers where its own part starts. Nesting is
 * checked against the limit before a bracket is consumed, which bounds the recursion.
 */
#include "platform/json/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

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

bool is_json_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Key equality with the cheap tests first: most keys of one object already
// differ in length or in their first byte.
bool same_key(const std::string& a, const std::string& b) {
  // The empty test must come before a[0] and b[0] are compared; equal sizes make it cover both.
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

// The first byte that ends a plain run, eight bytes at a time: each byte of the
// word gets its high bit set when it is below 0x20, a quote, a backslash or not
// ASCII. A borrow can mark a byte wrongly only above a byte that is rightly
// marked, so the lowest mark is exact.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighs = 0x8080808080808080;

std::uint64_t stop_marks(std::uint64_t word) {
  // XOR turns a wanted byte into 0, and 0 - 1 sets its high bit. For "A" against the quote, 0x41 ^
  // 0x22 is 0x63, and 0x62 has no high bit.
  auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v; };
  // The control 0x1F minus 0x20 wraps to 0xFF and is marked; "A" gives 0x21 and is not. Bytes from
  // 0x80 up are masked out here and marked by the plain word in the next line.
  const std::uint64_t controls = (word - kOnes * 0x20) & ~word;
  return (controls | zero_bytes(word ^ (kOnes * '"')) | zero_bytes(word ^ (kOnes * '\\')) | word) & kHighs;
}

// The offset of the first byte at or after `at` that ends a run of plain string
// characters: printable ASCII, and whole valid UTF-8 sequences when `multibyte`.
std::size_t plain_run_end(std::string_view text, std::size_t at, bool multibyte) {
  const char* data = text.data();
  const std::size_t size = text.size();
  while (true) {
    // The lowest mark is the first byte in memory only in little-endian order. Elsewhere the byte
    // loop below does all the work, with the same result.
    if constexpr (std::endian::native == std::endian::little) {
      while (at + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        if (const std::uint64_t marks = stop_marks(word)) {
          // A mark is bit 7 of its byte, so one in the fourth byte has 31 zeros below it, and 31 /
          // 8 gives offset 3.
          at += static_cast<std::size_t>(std::countr_zero(marks)) / 8;
          break;
        }
        at += 8;
      }
    }
    while (at < size && !kStringStop[static_cast<unsigned char>(data[at])]) ++at;
    if (!multibyte || at >= size || static_cast<unsigned char>(data[at]) < 0x80) return at;
    // Length 0 means the sequence is not valid, and the run ends at its first byte. A valid one is
    // stepped over and the search goes on in whole words.
    const std::size_t length = text::utf8_sequence_length(text.substr(at));
    if (length == 0) return at;
    at += length;
  }
}

// The bytes from an opening quote at `at` to the closing quote (both included),
// or to the end of the text when the string is not closed.
std::size_t written_string_length(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
  // A backslash takes the next byte with it, so an escaped quote does not end the string. The step
  // of two can pass the end of the text, hence the minimum.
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

// Leaves pos_ at the first character of the value, so that a read method can follow. The type is
// judged by that character alone: "nul" is reported as null here and fails later in literal.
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

bool Reader::literal(std::string_view word) {
  for (char expected : word) {
    if (pos_ >= text_.size()) return fault(message::kEofValue);
    if (text_[pos_] != expected) return fault(message::kExpectedIdent);
    // Advances one character at a time, so that a fault stands at the character that differs: for
    // "nul!" that is the fourth.
    ++pos_;
  }
  return true;
}

Status<ReadError> Reader::read_null() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  // Tested before literal, so that a value of another type is reported as unexpected and not as a
  // misspelt word.
  if (*type != Type::null) return fail(error_here(message::kExpectedValue));
  if (!literal("null")) return fail(take_fault());
  return Done{};
}

Result<bool, ReadError> Reader::read_bool() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  if (*type != Type::boolean) return fail(error_here(message::kExpectedValue));
  bool value = text_[pos_] == 't';
  if (!literal(value ? "true" : "false")) return fail(take_fault());
  return value;
}

// At the first character of a number, after white space.
bool Reader::number_into(Number& out) {
  const std::size_t start = pos_;
  const char* data = text_.data();
  const std::size_t size = text_.size();
  // Stays true for a number without fraction or exponent, the only kind that from_checked_text
  // tries to store as an integer.
  bool plain = true;
  // Tells a number cut off by the end of the text, such as "1e", from one with a wrong character,
  // such as "1ex".
  auto bad = [&] { return fault(pos_ >= size ? message::kEofValue : message::kInvalidNumber); };
  if (pos_ < size && data[pos_] == '-') ++pos_;
  if (pos_ >= size || !is_digit(data[pos_])) return bad();
  if (data[pos_] == '0') {
    ++pos_;
    // A leading zero may not be followed by another digit, so "01" fails here, while "0", "0.5"
    // and "0e1" pass.
    if (pos_ < size && is_digit(data[pos_])) return fault(message::kInvalidNumber);
  } else {
    while (pos_ < size && is_digit(data[pos_])) ++pos_;
  }
  if (pos_ < size && data[pos_] == '.') {
    plain = false;
    ++pos_;
    if (pos_ >= size || !is_digit(data[pos_])) return bad();
    while (pos_ < size && is_digit(data[pos_])) ++pos_;
  }
  if (pos_ < size && (data[pos_] == 'e' || data[pos_] == 'E')) {
    plain = false;
    ++pos_;
    if (pos_ < size && (data[pos_] == '+' || data[pos_] == '-')) ++pos_;
    if (pos_ >= size || !is_digit(data[pos_])) return bad();
    while (pos_ < size && is_digit(data[pos_])) ++pos_;
  }
  // The number ends at the first character that cannot continue it. In "12x" the "x" is left for
  // whoever reads on, whose check for a comma, a bracket or the end refuses it.
  out = Number::from_checked_text(text_.substr(start, pos_ - start), plain);
  return true;
}

Result<Number, ReadError> Reader::read_number() {
  skip_white_space();
  Number number;
  // There is no type check first, so a value of another type gives the invalid number fault.
  if (!number_into(number)) return fail(take_fault());
  return number;
}

bool Reader::hex_escape(std::string& out) {
  auto read_four = [&](std::uint32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= text_.size()) return fault(message::kEofString);
      int h = text::hex_digit_value(text_[pos_]);
      if (h < 0) return fault(message::kInvalidEscape);
      unit = unit * 16 + static_cast<std::uint32_t>(h);
      ++pos_;
    }
    return true;
  };
  std::uint32_t unit;
  if (!read_four(unit)) return false;
  // A low half may only follow a high half, which the branch below reads together with it, so one
  // met here stands alone.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fault(message::kInvalidCodePoint);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u')
      return fault(message::kLoneLeadingSurrogate);
    pos_ += 2;
    std::uint32_t low;
    if (!read_four(low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return fault(message::kLoneLeadingSurrogate);
    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  text::append_utf8(out, unit);
  return true;
}

// At the opening quote. Runs of plain characters, valid UTF-8 sequences
// included, are copied in one go.
bool Reader::string_into(std::string& out) {
  ++pos_;
  const char* data = text_.data();
  const std::size_t size = text_.size();
  std::size_t run = plain_run_end(text_, pos_, true);
  // The usual string has no escapes and is copied once. If the run stopped for another reason, the
  // loop below starts with that same run.
  if (run < size && data[run] == '"') {
    out.assign(data + pos_, run - pos_);
    pos_ = run + 1;
    return true;
  }
  while (true) {
    // Appends, where the short way above replaces, so `out` must be empty on entry.
    out.append(data + pos_, run - pos_);
    pos_ = run;
    if (pos_ >= size) return fault(message::kEofString);
    const unsigned char c = static_cast<unsigned char>(data[pos_]);
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c < 0x20) return fault(message::kControlCharacter);
    // The run passes over valid sequences, so a non-ASCII byte that stops it begins an invalid
    // one.
    if (c >= 0x80) return fault(message::kInvalidUtf8);
    // A backslash.
    ++pos_;
    if (pos_ >= size) return fault(message::kEofString);
    switch (data[pos_++]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u':
        if (!hex_escape(out)) return false;
        break;
      default:
        // The switch has already stepped past the character; going back puts the fault on it.
        --pos_;
        return fault(message::kInvalidEscape);
    }
    run = plain_run_end(text_, pos_, true);
  }
}

Result<std::string, ReadError> Reader::read_string() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  if (*type != Type::string) return fail(error_here(message::kExpectedValue));
  std::string out;
  if (!string_into(out)) return fail(take_fault());
  return out;
}

Result<secret::SecretString, ReadError> Reader::read_secret_string() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  if (*type != Type::string) return fail(error_here(message::kExpectedValue));
  std::string scratch;
  scratch.reserve(written_string_length(text_, pos_));
  if (!string_into(scratch)) {
    // A fault can come after part of the secret has been decoded, so that part is wiped too.
    secret::wipe(scratch);
    return fail(take_fault());
  }
  return secret::SecretString::take(scratch);
}

bool Reader::open(char bracket) {
  skip_white_space();
  if (pos_ >= text_.size()) return fault(message::kEofValue);
  if (text_[pos_] != bracket) return fault(message::kExpectedValue);
  // Tested while pos_ is still at the bracket, so the fault points at the one that goes too deep.
  if (depth() >= nesting_limit_) return fault(message::kRecursionLimit);
  ++pos_;
  return true;
}

Status<ReadError> Reader::begin_array() {
  if (!open('[')) return fail(take_fault());
  // True means that no element has been asked for yet, so the next call expects no comma.
  open_.push_back(true);
  return Done{};
}

Status<ReadError> Reader::begin_object() {
  if (!open('{')) return fail(take_fault());
  open_.push_back(true);
  return Done{};
}

// Call after begin_array and read or skip one value after every true, until false says that the
// array has closed. For "[1]" the calls give true, then false once the 1 has been read. An array
// must be open, since the flag on top of open_ is used without a check.
Result<bool, ReadError> Reader::next_element() {
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofList));
  bool first = open_.back();
  open_.back() = false;
  // Tested before the comma, so that both an empty array and the end after an element close here.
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
  // A bracket straight after a comma gets its own message instead of failing as a missing value.
  if (text_[pos_] == ']') return fail(error_here(message::kTrailingComma));
  return true;
}

// Works as next_element does, but also reads the key and the colon, so pos_ is left before the
// member's value. The caller must read or skip that value before asking for the next key.
Result<std::optional<std::string>, ReadError> Reader::next_key() {
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofObject));
  bool first = open_.back();
  open_.back() = false;
  if (text_[pos_] == '}') {
    ++pos_;
    open_.pop_back();
    // An empty optional means that the object has closed; the key "" comes back as a present,
    // empty string.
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
  if (!string_into(key)) return fail(take_fault());
  skip_white_space();
  if (pos_ >= text_.size()) return fail(error_here(message::kEofObject));
  if (text_[pos_] != ':') return fail(error_here(message::kExpectedColon));
  ++pos_;
  return std::optional<std::string>(std::move(key));
}

Result<Value, ReadError> Reader::read_value() {
  Value value;
  if (!value_into(value)) {
    // A failure returns from every level at once and leaves half-built items on the stacks and
    // nested_ too high. They are reset here, as later reads share them.
    element_stack_.clear();
    member_stack_.clear();
    nested_ = 0;
    return fail(take_fault());
  }
  return value;
}

// Skips white space, then reads one value into `out`, which is null.
bool Reader::value_into(Value& out) {
  skip_white_space();
  if (pos_ >= text_.size()) return fault(message::kEofValue);
  switch (text_[pos_]) {
    case 'n':
      return literal("null");
    case 't':
      // Set before the word is checked. A misspelt word makes the whole read fail, and the value
      // is then dropped.
      out.data_.emplace<bool>(true);
      return literal("true");
    case 'f':
      out.data_.emplace<bool>(false);
      return literal("false");
    case '"':
      return string_into(out.data_.emplace<std::string>());
    case '[':
      return array_into(out);
    case '{':
      return object_into(out);
    default:
      if (text_[pos_] == '-' || is_digit(text_[pos_])) return number_into(out.data_.emplace<Number>());
      return fault(message::kExpectedValue);
  }
}

// At the opening bracket.
bool Reader::array_into(Value& out) {
  if (depth() >= nesting_limit_) return fault(message::kRecursionLimit);
  ++pos_;
  ++nested_;
  // This array's elements are those from here up; what lies below belongs to the containers around
  // it. In [1,[2,3]] the inner array starts at 2, above the 1 and its own empty slot, and the
  // stack is back to two entries when the array moves into that slot.
  const std::size_t start = element_stack_.size();
  skip_white_space();
  if (pos_ >= text_.size()) return fault(message::kEofList);
  if (text_[pos_] != ']') {
    while (true) {
      const std::size_t slot = element_stack_.size();
      element_stack_.emplace_back();
      skip_white_space();
      if (pos_ < text_.size() && (text_[pos_] == '[' || text_[pos_] == '{')) {
        // Read into a local: the recursion may grow the stack and move its elements.
        Value element;
        if (!value_into(element)) return false;
        element_stack_[slot] = std::move(element);
      } else if (!value_into(element_stack_[slot])) {
        return false;
      }
      skip_white_space();
      if (pos_ >= text_.size()) return fault(message::kEofList);
      if (text_[pos_] == ']') break;
      if (text_[pos_] != ',') return fault(message::kExpectedListComma);
      ++pos_;
      skip_white_space();
      if (pos_ >= text_.size()) return fault(message::kEofValue);
      if (text_[pos_] == ']') return fault(message::kTrailingComma);
    }
  }
  ++pos_;
  --nested_;
  Array& array = out.data_.emplace<Array>();
  // The count is known by now, so the array is allocated once at its final size.
  array.reserve(element_stack_.size() - start);
  std::move(element_stack_.begin() + static_cast<std::ptrdiff_t>(start), element_stack_.end(),
            std::back_inserter(array));
  // Drops the moved-from elements, so that the surrounding array finds its own on top again.
  element_stack_.resize(start);
  return true;
}

// At the opening brace.
bool Reader::object_into(Value& out) {
  if (depth() >= nesting_limit_) return fault(message::kRecursionLimit);
  ++pos_;
  ++nested_;
  const std::size_t start = member_stack_.size();
  // The closing brace is looked for before the comma, which covers the empty object and the end
  // after a member in one place.
  for (bool first = true;; first = false) {
    skip_white_space();
    if (pos_ >= text_.size()) return fault(message::kEofObject);
    if (text_[pos_] == '}') break;
    if (!first) {
      if (text_[pos_] != ',') return fault(message::kExpectedObjectComma);
      ++pos_;
      skip_white_space();
      if (pos_ >= text_.size()) return fault(message::kEofValue);
      if (text_[pos_] == '}') return fault(message::kTrailingComma);
    }
    if (text_[pos_] != '"') return fault(message::kKeyMustBeString);
    const std::size_t slot = member_stack_.size();
    // The reference to the new key is used only while the string is read, which adds no members.
    // The value comes later and is found by index.
    if (!string_into(member_stack_.emplace_back().key)) return false;
    skip_white_space();
    if (pos_ >= text_.size()) return fault(message::kEofObject);
    if (text_[pos_] != ':') return fault(message::kExpectedColon);
    ++pos_;
    skip_white_space();
    if (pos_ < text_.size() && (text_[pos_] == '[' || text_[pos_] == '{')) {
      // Read into a local: the recursion may grow the stack and move its members.
      Value value;
      if (!value_into(value)) return false;
      member_stack_[slot].value = std::move(value);
    } else if (!value_into(member_stack_[slot].value)) {
      return false;
    }
  }
  ++pos_;
  --nested_;
  out.data_.emplace<Object>(take_object(start));
  return true;
}

// Moves the members from `start` up off the stack into an object and notes in repeated_key_
// whether a key occurred twice. Small objects compare their keys pairwise; above kSmallObject that
// would cost too much, so set is left to find repeats.
Object Reader::take_object(std::size_t start) {
  const auto first = member_stack_.begin() + static_cast<std::ptrdiff_t>(start);
  const std::size_t count = member_stack_.size() - start;
  Object object;
  if (count > kSmallObject) {
    object.reserve(count);
    for (auto i = first; i != member_stack_.end(); ++i) {
      const std::size_t before = object.size();
      object.set(std::move(i->key), std::move(i->value));
      // A set that does not add a member has met a key that was already there.
      if (object.size() == before) repeated_key_ = true;
    }
    member_stack_.resize(start);
    return object;
  }
  // A key the text repeats keeps its first place and takes its last value.
  // Most objects repeat none, and their members move over in one go.
  bool repeats = false;
  // Compares each key with those before it and stops at the first repeat.
  for (auto i = first; i != member_stack_.end() && !repeats; ++i)
    repeats = std::any_of(first, i, [&](const Member& m) { return same_key(m.key, i->key); });
  std::vector<Member> members;
  if (!repeats) {
    members.assign(std::make_move_iterator(first), std::make_move_iterator(member_stack_.end()));
  } else {
    repeated_key_ = true;
    members.reserve(count);
    for (auto i = first; i != member_stack_.end(); ++i) {
      auto same = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.key == i->key; });
      if (same != members.end()) {
        // For {"a":1,"b":2,"a":3} the first member takes the 3, which gives "a" 3 and then "b" 2.
        same->value = std::move(i->value);
      } else {
        members.push_back(std::move(*i));
      }
    }
  }
  member_stack_.resize(start);
  // Both branches above leave each key once, which this call relies on.
  return Object::from_distinct_members(std::move(members));
}

// Walks a value with the same steps as value_into, so that faults and their
// positions agree, but builds nothing: a string is copied into a scratch
// buffer only when it holds an escape or a fault.
bool Reader::skip() {
  skip_white_space();
  if (pos_ >= text_.size()) return fault(message::kEofValue);
  switch (text_[pos_]) {
    case 'n':
      return literal("null");
    case 't':
      return literal("true");
    case 'f':
      return literal("false");
    case '"': {
      const std::size_t run = plain_run_end(text_, pos_ + 1, true);
      if (run < text_.size() && text_[run] == '"') {
        // No escape and no fault, so there is nothing to decode and only the position moves.
        pos_ = run + 1;
        return true;
      }
      std::string scratch;
      // pos_ is still at the opening quote, so string_into starts the string again and finds the
      // same fault as a real read.
      return string_into(scratch);
    }
    case '[':
    case '{': {
      // One loop serves arrays and objects; the closing character selects the messages and whether
      // a key and colon come before the value.
      const char close = text_[pos_] == '[' ? ']' : '}';
      if (depth() >= nesting_limit_) return fault(message::kRecursionLimit);
      ++pos_;
      ++nested_;
      for (bool first = true;; first = false) {
        skip_white_space();
        if (pos_ >= text_.size()) return fault(close == ']' ? message::kEofList : message::kEofObject);
        if (text_[pos_] == close) break;
        if (!first) {
          if (text_[pos_] != ',')
            return fault(close == ']' ? message::kExpectedListComma : message::kExpectedObjectComma);
          ++pos_;
          skip_white_space();
          if (pos_ >= text_.size()) return fault(message::kEofValue);
          if (text_[pos_] == close) return fault(message::kTrailingComma);
        }
        if (close == '}') {
          if (text_[pos_] != '"') return fault(message::kKeyMustBeString);
          const std::size_t run = plain_run_end(text_, pos_ + 1, true);
          if (run < text_.size() && text_[run] == '"') {
            pos_ = run + 1;
          } else {
            std::string scratch;
            if (!string_into(scratch)) return false;
          }
          skip_white_space();
          if (pos_ >= text_.size()) return fault(message::kEofObject);
          if (text_[pos_] != ':') return fault(message::kExpectedColon);
          ++pos_;
        }
        // A failure leaves nested_ raised at every level passed, which skip_value puts right. Keys
        // are not compared, so a repeat inside a skipped value does not set repeated_key_.
        if (!skip()) return false;
      }
      ++pos_;
      --nested_;
      return true;
    }
    default:
      if (text_[pos_] == '-' || is_digit(text_[pos_])) {
        // The number is still built, so that its grammar is checked by the same code as in a real
        // read.
        Number scratch;
        return number_into(scratch);
      }
      return fault(message::kExpectedValue);
  }
}

Status<ReadError> Reader::skip_value() {
  if (!skip()) {
    nested_ = 0;
    return fail(take_fault());
  }
  return Done{};
}

// Walks containers with the step-by-step calls, so that every string value inside passes through
// read_secret_string. skip() would decode a string with escapes into an ordinary scratch string,
// which is not wiped.
Status<ReadError> Reader::skip_secret_value() {
  auto type = peek();
  if (!type) return fail(std::move(type).error());
  switch (*type) {
    case Type::string: {
      // Read only to be checked and passed over; the secret string is released at the end of this
      // block.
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
      // Null, booleans and numbers hold no string and can be skipped in the ordinary way.
      return skip_value();
  }
}

// Call after the last value: it accepts trailing white space and nothing else.
Status<ReadError> Reader::finish() {
  skip_white_space();
  if (pos_ != text_.size()) return fail(error_here(message::kTrailingCharacters));
  return Done{};
}

Result<Value, ReadError> parse(std::string_view text, std::size_t nesting_limit) {
  Reader reader(text, nesting_limit);
  auto value = reader.read_value();
  if (!value) return value;
  // Without this, "1 2" would be accepted as 1.
  if (auto done = reader.finish(); !done) return fail(std::move(done).error());
  return value;
}

}  // namespace korvela::platform::json
