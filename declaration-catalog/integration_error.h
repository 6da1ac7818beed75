#pragma once

// The one error type of the catalog's start-up and of the integration runtime.
//
// An error is a kind and that kind's payload. The kinds have fixed numbers (their
// positions, 0 to 23), kept wherever an error is handed over, so the payload is a
// variant whose alternative index is the kind's number. The program itself makes
// only MissingValue, BadValue, UnusableAnswer, MethodNotHandled and FieldError;
// the other kinds exist for the caller that drives the runtime, whose transport
// may produce them, and the runtime passes them on unchanged.
//
// An error has no display text: nothing here turns a kind into words; the caller
// of the runtime words each kind as it likes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace korvela::catalog {

// A text that lives for the whole run: a literal of the program or a text of an
// installed declaration. An error that holds one refers to it and never frees it.
using FixedText = std::string_view;

enum class IntegrationErrorKind : std::uint8_t {
  Unspecified,       // 0
  MissingValue,      // 1: a required value is missing or blank
  BadValue,          // 2: a value, a declaration part or a request is unacceptable
  Message,           // 3
  Detailed,          // 4
  TimedOut,          // 5
  Cancelled,         // 6
  ConnectionFailed,  // 7
  UnusableAnswer,    // 8: a provider's answer cannot be used
  TooLarge,          // 9
  MethodNotHandled,  // 10: the provider module has no handling for the method id
  Unauthorized,      // 11
  Forbidden,         // 12
  RateLimited,       // 13
  Unavailable,       // 14
  ProviderMessage,   // 15
  InvalidFields,     // 16
  Headers,           // 17
  Decode,            // 18
  Parameters,        // 19
  Transport,         // 20
  Choices,           // 21
  FieldError,        // 22: a value inside a named part is wrong
  Caller,            // 23
};

// The reasons of UnusableAnswer that the program gives.
namespace unusable_reason {
// The answer was cut off at the provider's output limit.
inline constexpr std::uint8_t kCutOff = 6;
// The answer is an error, a refusal or otherwise unusable.
inline constexpr std::uint8_t kUnusable = 7;
}  // namespace unusable_reason

class IntegrationError {
 public:
  using TextPair = std::pair<std::string, std::string>;

  // The payload of each kind, in kind order.
  struct Unspecified {
    friend bool operator==(const Unspecified&, const Unspecified&) = default;
  };
  struct MissingValue {
    FixedText text;  // names the missing thing
    friend bool operator==(const MissingValue&, const MissingValue&) = default;
  };
  struct BadValue {
    FixedText text;  // names the thing at fault, or is a code
    friend bool operator==(const BadValue&, const BadValue&) = default;
  };
  struct Message {
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
  };
  struct Detailed {
    std::string text;
    std::string detail;
    friend bool operator==(const Detailed&, const Detailed&) = default;
  };
  struct TimedOut {
    friend bool operator==(const TimedOut&, const TimedOut&) = default;
  };
  struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
  };
  struct ConnectionFailed {
    friend bool operator==(const ConnectionFailed&, const ConnectionFailed&) = default;
  };
  struct UnusableAnswer {
    std::uint8_t reason;  // unusable_reason
    friend bool operator==(const UnusableAnswer&, const UnusableAnswer&) = default;
  };
  struct TooLarge {
    friend bool operator==(const TooLarge&, const TooLarge&) = default;
  };
  struct MethodNotHandled {
    friend bool operator==(const MethodNotHandled&, const MethodNotHandled&) = default;
  };
  struct Unauthorized {
    friend bool operator==(const Unauthorized&, const Unauthorized&) = default;
  };
  struct Forbidden {
    friend bool operator==(const Forbidden&, const Forbidden&) = default;
  };
  struct RateLimited {
    friend bool operator==(const RateLimited&, const RateLimited&) = default;
  };
  struct Unavailable {
    friend bool operator==(const Unavailable&, const Unavailable&) = default;
  };
  struct ProviderMessage {
    std::optional<std::string> code;
    std::string text;
    friend bool operator==(const ProviderMessage&, const ProviderMessage&) = default;
  };
  struct InvalidFields {
    std::string text;
    std::vector<std::string> fields;
    friend bool operator==(const InvalidFields&, const InvalidFields&) = default;
  };
  struct Headers {
    std::vector<TextPair> headers;
    friend bool operator==(const Headers&, const Headers&) = default;
  };
  struct Decode {
    std::string text;
    friend bool operator==(const Decode&, const Decode&) = default;
  };
  struct Parameters {
    std::vector<TextPair> parameters;
    friend bool operator==(const Parameters&, const Parameters&) = default;
  };
  // Data of the transport's own that the error refers to without owning it.
  struct Transport {
    const void* data;
    std::string text;
    friend bool operator==(const Transport&, const Transport&) = default;
  };
  struct Choices {
    std::string text;
    std::vector<std::string> choices;
    friend bool operator==(const Choices&, const Choices&) = default;
  };
  struct FieldError {
    std::optional<std::string> field;  // "answer" or "schema" where the program gives one
    std::string message;               // the complete text
    friend bool operator==(const FieldError&, const FieldError&) = default;
  };
  // Data of the caller's own that the error refers to without owning it.
  struct Caller {
    const void* data;
    std::string text;
    friend bool operator==(const Caller&, const Caller&) = default;
  };

  using Payload =
      std::variant<Unspecified, MissingValue, BadValue, Message, Detailed, TimedOut, Cancelled,
                   ConnectionFailed, UnusableAnswer, TooLarge, MethodNotHandled, Unauthorized,
                   Forbidden, RateLimited, Unavailable, ProviderMessage, InvalidFields, Headers,
                   Decode, Parameters, Transport, Choices, FieldError, Caller>;

  // The kinds that the program makes.
  static IntegrationError missing_value(FixedText text) { return IntegrationError(MissingValue{text}); }
  static IntegrationError bad_value(FixedText text) { return IntegrationError(BadValue{text}); }
  static IntegrationError unusable_answer(std::uint8_t reason) {
    return IntegrationError(UnusableAnswer{reason});
  }
  static IntegrationError method_not_handled() { return IntegrationError(MethodNotHandled{}); }
  static IntegrationError field_error(std::optional<std::string> field, std::string message) {
    return IntegrationError(FieldError{std::move(field), std::move(message)});
  }

  // Any kind, as the caller's transport makes them.
  explicit IntegrationError(Payload payload) : payload_(std::move(payload)) {}

  IntegrationErrorKind kind() const { return static_cast<IntegrationErrorKind>(payload_.index()); }
  // The kind's number, as it is handed over.
  std::uint8_t kind_number() const { return static_cast<std::uint8_t>(payload_.index()); }

  const Payload& payload() const { return payload_; }
  // The payload when the error is of that kind, else null.
  template <class P>
  const P* get() const {
    return std::get_if<P>(&payload_);
  }

  friend bool operator==(const IntegrationError&, const IntegrationError&) = default;

 private:
  Payload payload_;
};

// Frees what the error owns (its owned texts and lists; never a fixed text, never
// data it only refers to). Dropping an error does the same; this names the act for
// code that abandons an error on purpose.
void release_integration_error(IntegrationError&& error);

}  // namespace korvela::catalog
