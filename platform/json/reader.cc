#include "platform/json/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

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
bool same_key(std::string_view a, std::string_view b) {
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

// The same for the run that begins a string: most strings are short, and when
// the first eight bytes already hold the end of a plain run it is found here.
std::size_t string_run_end(std::string_view text, std::size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    if (at + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      if (const std::uint64_t marks = stop_marks(word)) {
        const std::size_t end = at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        if (static_cast<unsigned char>(text[end]) < 0x80) return end;
      }
    }
  }
  return plain_run_end(text, at, true);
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

void Reader::skip_white_space_run() {
  if (!is_json_white_space(text_[pos_])) return;
  rewritten_ = true;
  do ++pos_;
  while (pos_ < text_.size() && is_json_white_space(text_[pos_]));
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

// At the first character of a number, after white space: its text, and whether
// it is written with digits alone.
bool Reader::number_span(Span& out, bool& plain) {
  const std::size_t start = pos_;
  const char* data = text_.data();
  const std::size_t size = text_.size();
  plain = true;
  auto bad = [&] { return fault(pos_ >= size ? message::kEofValue : message::kInvalidNumber); };
  if (pos_ < size && data[pos_] == '-') ++pos_;
  if (pos_ >= size || !is_digit(data[pos_])) return bad();
  if (data[pos_] == '0') {
    ++pos_;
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
  // The compact writing of minus zero is "0".
  if (plain && pos_ - start == 2 && data[start] == '-' && data[start + 1] == '0') rewritten_ = true;
  out = {start, pos_ - start, false};
  return true;
}

bool Reader::number_into(Number& out) {
  Span span;
  bool plain = false;
  if (!number_span(span, plain)) return false;
  out = Number::from_checked_text(text_of(span), plain);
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
  if (run < size && data[run] == '"') {
    out.assign(data + pos_, run - pos_);
    pos_ = run + 1;
    return true;
  }
  while (true) {
    out.append(data + pos_, run - pos_);
    pos_ = run;
    if (pos_ >= size) return fault(message::kEofString);
    const unsigned char c = static_cast<unsigned char>(data[pos_]);
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c < 0x20) return fault(message::kControlCharacter);
    if (c >= 0x80) return fault(message::kInvalidUtf8);
    // A backslash: the compact writing may escape the character otherwise.
    rewritten_ = true;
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
  const bool read = value_into(value);
  secret::wipe(decoded_);
  if (!read) {
    pending_.clear();
    built_.clear();
    nested_ = 0;
    return fail(take_fault());
  }
  return value;
}

// Skips white space, then reads one value into `out`, which is null.
bool Reader::value_into(Value& out) {
  skip_white_space();
  if (pos_ < text_.size() && (text_[pos_] == '[' || text_[pos_] == '{')) {
    const std::size_t slot = built_.size();
    built_.emplace_back();
    if (!container_into(slot)) return false;
    out = std::move(built_[slot]);
    built_.pop_back();
    return true;
  }
  Pending scalar;
  if (!scalar_into(scalar)) return false;
  std::size_t no_containers = 0;
  fill(out, scalar, no_containers);
  return true;
}

// At the first character of a value that is no container, after white space.
bool Reader::scalar_into(Pending& out) {
  if (pos_ >= text_.size()) return fault(message::kEofValue);
  switch (text_[pos_]) {
    case 'n':
      out.kind = Pending::Kind::null;
      return literal("null");
    case 't':
      out.kind = Pending::Kind::true_;
      return literal("true");
    case 'f':
      out.kind = Pending::Kind::false_;
      return literal("false");
    case '"':
      out.kind = Pending::Kind::string;
      return string_span(out.text);
    default:
      if (text_[pos_] == '-' || is_digit(text_[pos_])) {
        bool plain = false;
        if (!number_span(out.text, plain)) return false;
        out.kind = plain ? Pending::Kind::plain_number : Pending::Kind::number;
        return true;
      }
      return fault(message::kExpectedValue);
  }
}

// At the opening quote. A string without escapes is left where it stands in
// the text; any other is decoded after the strings decoded before it, into room
// reserved at its written length, so that the buffer never grows while it is
// written and no copy of it is left behind.
bool Reader::string_span(Span& out) {
  const std::size_t run = string_run_end(text_, pos_ + 1);
  if (run < text_.size() && text_[run] == '"') {
    out = {pos_ + 1, run - pos_ - 1, false};
    pos_ = run + 1;
    return true;
  }
  const std::size_t written = written_string_length(text_, pos_);
  if (decoded_.capacity() - decoded_.size() < written) {
    std::string larger;
    larger.reserve(std::max(2 * decoded_.capacity(), decoded_.size() + written));
    larger.append(decoded_);
    secret::wipe(decoded_);
    decoded_.swap(larger);
  }
  const std::size_t start = decoded_.size();
  if (!string_into(decoded_)) return false;
  out = {start, decoded_.size() - start, true};
  return true;
}

std::string_view Reader::text_of(const Span& span) const {
  return {(span.decoded ? decoded_.data() : text_.data()) + span.at, span.size};
}

// At the opening bracket or brace: the container, read into built_[slot].
bool Reader::container_into(std::size_t slot) {
  if (depth() >= nesting_limit_) return fault(message::kRecursionLimit);
  const bool array = text_[pos_] == '[';
  ++pos_;
  ++nested_;
  const std::size_t first = pending_.size();
  if (!(array ? elements_into() : members_into())) return false;
  ++pos_;
  --nested_;
  if (array) {
    make_array(slot, first);
  } else {
    make_object(slot, first);
  }
  return true;
}

// One element or member value: a container is read into the next place of
// built_ and stands as such among the pending values.
bool Reader::pending_value_into(Pending& out) {
  skip_white_space();
  if (pos_ < text_.size() && (text_[pos_] == '[' || text_[pos_] == '{')) {
    // `out` may lie in pending_, which the container's own values may move:
    // it is not touched once they are read.
    out.kind = Pending::Kind::container;
    const std::size_t slot = built_.size();
    built_.emplace_back();
    return container_into(slot);
  }
  return scalar_into(out);
}

// After the opening bracket, up to the closing one.
bool Reader::elements_into() {
  skip_white_space();
  if (pos_ >= text_.size()) return fault(message::kEofList);
  if (text_[pos_] == ']') return true;
  while (true) {
    pending_.emplace_back();
    if (!pending_value_into(pending_.back())) return false;
    skip_white_space();
    if (pos_ >= text_.size()) return fault(message::kEofList);
    if (text_[pos_] == ']') return true;
    if (text_[pos_] != ',') return fault(message::kExpectedListComma);
    ++pos_;
    skip_white_space();
    if (pos_ >= text_.size()) return fault(message::kEofValue);
    if (text_[pos_] == ']') return fault(message::kTrailingComma);
  }
}

// After the opening brace, up to the closing one.
bool Reader::members_into() {
  for (bool first = true;; first = false) {
    skip_white_space();
    if (pos_ >= text_.size()) return fault(message::kEofObject);
    if (text_[pos_] == '}') return true;
    if (!first) {
      if (text_[pos_] != ',') return fault(message::kExpectedObjectComma);
      ++pos_;
      skip_white_space();
      if (pos_ >= text_.size()) return fault(message::kEofValue);
      if (text_[pos_] == '}') return fault(message::kTrailingComma);
    }
    if (text_[pos_] != '"') return fault(message::kKeyMustBeString);
    // The member is read where it stays, which spares a copy of it that would
    // read back its fields while their stores are still on their way.
    const std::size_t member = pending_.size();
    pending_.emplace_back();
    if (!string_span(pending_[member].key)) return false;
    skip_white_space();
    if (pos_ >= text_.size()) return fault(message::kEofObject);
    if (text_[pos_] != ':') return fault(message::kExpectedColon);
    ++pos_;
    if (!pending_value_into(pending_[member])) return false;
  }
}

// Makes a pending value in `out`, which is null; a container is the next of
// built_ from `container`. The value is made where the null one stands, whose
// destruction would do nothing, so that nothing is made twice or moved.
void Reader::fill(Value& out, const Pending& value, std::size_t& container) {
  void* const place = &out;
  switch (value.kind) {
    case Pending::Kind::null:
      return;
    case Pending::Kind::true_:
    case Pending::Kind::false_:
      ::new (place) Value(std::in_place_type<bool>, value.kind == Pending::Kind::true_);
      return;
    case Pending::Kind::plain_number:
    case Pending::Kind::number:
      ::new (place) Value(std::in_place_type<Number>,
                          Number::from_checked_text(text_of(value.text), value.kind == Pending::Kind::plain_number));
      return;
    case Pending::Kind::string: {
      const std::string_view text = text_of(value.text);
      ::new (place) Value(std::in_place_type<std::string>, text.data(), text.size());
      return;
    }
    case Pending::Kind::container:
      ::new (place) Value(std::move(built_[container++]));
      return;
  }
}

// The elements pending from `first` on become the array in built_[slot], made
// at its final size in the document's chunks.
void Reader::make_array(std::size_t slot, std::size_t first) {
  std::size_t container = slot + 1;
  Array elements;
  {
    const PlacedIn placed(chunks_);
    elements.resize(pending_.size() - first);
  }
  for (std::size_t i = first; i < pending_.size(); ++i) fill(elements[i - first], pending_[i], container);
  pending_.resize(first);
  built_.resize(slot + 1);
  built_[slot].data_.emplace<Array>(std::move(elements));
}

// Whether the keys pending from `first` on name one member twice; keys of one
// object mostly differ in length already.
bool Reader::repeats_key(std::size_t first) const {
  for (std::size_t i = first + 1; i < pending_.size(); ++i) {
    const Span& key = pending_[i].key;
    for (std::size_t j = first; j < i; ++j) {
      if (pending_[j].key.size == key.size && same_key(text_of(pending_[j].key), text_of(key))) return true;
    }
  }
  return false;
}

// The members pending from `first` on become the object in built_[slot]. A key
// the text repeats keeps its first place and takes its last value.
void Reader::make_object(std::size_t slot, std::size_t first) {
  const std::size_t count = pending_.size() - first;
  const bool repeats = count > kSmallObject || repeats_key(first);
  std::size_t container = slot + 1;
  Object object;
  {
    const PlacedIn placed(chunks_);
    object.reserve(count);
  }
  for (std::size_t i = first; i < pending_.size(); ++i) {
    const std::string_view key = text_of(pending_[i].key);
    if (!repeats) {
      Member& member = object.members_.emplace_back();
      member.key.append(key);
      fill(member.value, pending_[i], container);
    } else if (Value* present = object.find(key)) {
      repeated_key_ = true;
      *present = Value();
      fill(*present, pending_[i], container);
    } else {
      fill(object.append_new(std::string(key), Value()), pending_[i], container);
    }
  }
  pending_.resize(first);
  built_.resize(slot + 1);
  built_[slot].data_.emplace<Object>(std::move(object));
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

Result<ParsedText, ReadError> parse_noting_form(std::string_view text, std::size_t nesting_limit) {
  Reader reader(text, nesting_limit);
  auto value = reader.read_value();
  if (!value) return fail(std::move(value).error());
  if (auto done = reader.finish(); !done) return fail(std::move(done).error());
  return ParsedText{std::move(*value), reader.text_is_compact()};
}

Result<Value, ReadError> parse(std::string_view text, std::size_t nesting_limit) {
  auto parsed = parse_noting_form(text, nesting_limit);
  if (!parsed) return fail(std::move(parsed).error());
  return std::move(parsed->value);
}

}  // namespace korvela::platform::json
