#pragma once

// The JSON reader: RFC 8259, strict. One value, then only white space; nesting at
// most 128 levels (or fewer, where the caller asks); strings must be valid UTF-8 without lone surrogates. A failure
// carries a fixed message and the 1-based line and byte column of the fault.
//
// `Reader` is a pull reader over one text. `parse` builds a whole value with it;
// readers that must see what a parsed value forgets (a key given twice, the order
// of every member) walk the text with it directly, so both agree on syntax,
// messages and positions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/json/value.h"
#include "platform/secret/secret_string.h"

namespace korvela::platform::json {

struct ReadError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;
  friend bool operator==(const ReadError&, const ReadError&) = default;
};

inline constexpr std::size_t kNestingLimit = 128;

// The reader's fixed messages.
namespace message {
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListComma = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectComma = "expected `,` or `}`";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
inline constexpr std::string_view kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kInvalidUtf8 = "invalid UTF-8 in string";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
}  // namespace message

class Reader {
 public:
  explicit Reader(std::string_view text, std::size_t nesting_limit = kNestingLimit)
      : chunks_(text.size()), text_(text), nesting_limit_(nesting_limit) {}

  // Skips white space and tells the type of the value that follows.
  Result<Type, ReadError> peek();

  // Reads one whole value at the current position.
  Result<Value, ReadError> read_value();
  // Reads one value and forgets it; its syntax is checked all the same.
  Status<ReadError> skip_value();
  // The same for a value inside a secret text: its strings are read as secrets,
  // so nothing of them stays behind in freed memory. (Keys are read as usual.)
  Status<ReadError> skip_secret_value();

  Result<std::string, ReadError> read_string();
  // A string that is a secret: decoded into one buffer reserved at the string's
  // written length, which the decoded text never exceeds, so the buffer never
  // grows and leaves no copy behind; that buffer is wiped once the text has moved
  // into the SecretString, and on a failure.
  Result<secret::SecretString, ReadError> read_secret_string();
  Result<Number, ReadError> read_number();
  Result<bool, ReadError> read_bool();
  Status<ReadError> read_null();

  // Arrays: begin_array, then next_element before each element; it answers false
  // once the closing bracket has been read.
  Status<ReadError> begin_array();
  Result<bool, ReadError> next_element();

  // Objects: begin_object, then next_key before each member; it reads the key and
  // its colon, and answers no key once the closing brace has been read.
  Status<ReadError> begin_object();
  Result<std::optional<std::string>, ReadError> next_key();

  // Only white space may remain.
  Status<ReadError> finish();

  // A failure at the current position, for callers that find a fault of their own.
  ReadError error_here(std::string_view message) const { return error_at(pos_, message); }
  ReadError error_at(std::size_t offset, std::string_view message) const;

  std::size_t offset() const { return pos_; }
  std::size_t depth() const { return open_.size() + nested_; }
  // Whether an object read so far gave a key twice (the value keeps one member).
  bool saw_repeated_key() const { return repeated_key_; }
  // Whether the text read so far is exactly what the compact writing of its
  // values writes: no white space, no escape in a string, no minus zero and no
  // key given twice.
  bool text_is_compact() const { return !rewritten_ && !repeated_key_; }

 private:
  // The internal steps answer false after a fault, which they note in fault_.
  struct Fault {
    std::size_t offset = 0;
    std::string_view message;
  };
  bool fault(std::string_view message) {
    fault_ = {pos_, message};
    return false;
  }
  ReadError take_fault() const { return error_at(fault_.offset, fault_.message); }

  // A text of the source, or of the strings decoded while a value is read.
  struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
    bool decoded = false;
  };
  // A member or element read but not yet made: its container is made, at its
  // final size, once it is closed. A container inside waits in built_.
  struct Pending {
    enum class Kind : std::uint8_t { null, true_, false_, plain_number, number, string, container };
    Span key;
    Span text;
    Kind kind = Kind::null;
  };

  // White space is at most a space, so any other byte ends it at once here.
  void skip_white_space() {
    if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') skip_white_space_run();
  }
  void skip_white_space_run();
  bool open(char bracket);
  bool literal(std::string_view word);
  bool string_into(std::string& out);
  bool string_span(Span& out);
  std::string_view text_of(const Span& span) const;
  bool hex_escape(std::string& out);
  bool number_span(Span& out, bool& plain);
  bool number_into(Number& out);
  bool value_into(Value& out);
  bool scalar_into(Pending& out);
  bool pending_value_into(Pending& out);
  bool container_into(std::size_t slot);
  bool elements_into();
  bool members_into();
  void fill(Value& out, const Pending& value, std::size_t& container);
  void make_array(std::size_t slot, std::size_t first);
  bool repeats_key(std::size_t first) const;
  void make_object(std::size_t slot, std::size_t first);
  bool skip();

  // Objects up to this size are checked for repeated keys before they are made.
  static constexpr std::size_t kSmallObject = 16;

  // The values of the containers being read, shared by all depths, and the
  // containers read inside them; the strings they decoded, wiped after each
  // value; and the chunks their containers are made in.
  std::vector<Pending> pending_;
  std::vector<Value> built_;
  std::string decoded_;
  NodeChunks chunks_;

  std::string_view text_;
  std::size_t nesting_limit_;
  std::size_t pos_ = 0;
  // For each container opened by begin_array or begin_object: whether its first
  // element or member is still due.
  std::vector<bool> open_;
  // Containers entered by read_value and skip_value, below those of open_.
  std::size_t nested_ = 0;
  bool repeated_key_ = false;
  bool rewritten_ = false;
  Fault fault_;
};

// Parses a whole text as one JSON value. A value that will be nested into others
// before it is written again can be read with a lower limit, so that the text
// written stays within the limit of every reader.
Result<Value, ReadError> parse(std::string_view text, std::size_t nesting_limit = kNestingLimit);

// The same, and whether the text is already the value's compact writing, so
// that a caller about to write it can take the text instead.
struct ParsedText {
  Value value;
  bool text_is_compact = false;
};
Result<ParsedText, ReadError> parse_noting_form(std::string_view text, std::size_t nesting_limit = kNestingLimit);

}  // namespace korvela::platform::json
