#pragma once

// The checked records of a connector file's catalog part: the provider's catalog
// entry with its methods and their inputs, the named results the methods refer
// to, the listable objects, and how requests are authenticated.
//
// Records that refer to another record hold a shared handle to it, so a
// declaration can be moved without leaving a reference behind.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "declaration-catalog/shared_text.h"
#include "declaration-model/connection_file.h"
#include "declaration-model/enums.h"
#include "declaration-model/match.h"

namespace korvela::catalog {

// A pointer into an answer and the text expected there.
using Match = model::Match;

struct RateLimit {
  std::optional<std::uint32_t> requests_per_minute;
  std::optional<std::uint32_t> window_ms;
  friend bool operator==(const RateLimit&, const RateLimit&) = default;
};

// The credential a provider takes, as the runtime reads it from an entry. Only
// the connection reader tells 1, 2 and 4 apart; 0 and 3 take no connection.
namespace credential_code {
inline constexpr std::uint8_t kApiKey = 0;  // also when the file names no credential
inline constexpr std::uint8_t kInstanceUrlToken = 1;
inline constexpr std::uint8_t kInstanceUrlKeySecret = 2;
inline constexpr std::uint8_t kBuiltInEntry = 3;  // never from a file
inline constexpr std::uint8_t kFields = 4;
}  // namespace credential_code

std::uint8_t credential_code_of(std::optional<model::CredentialFile> credential);

// One place of one connection value in a request.
struct AuthPlacement {
  enum class Kind : std::uint8_t { header, query, body, path, basic };
  Kind kind = Kind::header;
  std::string field;   // for basic, the user-name field
  std::string name;    // header, query key, body key or placeholder; for basic, the password field
  std::string prefix;  // header only; empty when the file gives none
  friend bool operator==(const AuthPlacement&, const AuthPlacement&) = default;
};

// How a method's requests are authenticated. A file gives header, query or fields.
struct ProviderAuth {
  struct Header {
    std::string name;
    std::string prefix;
    friend bool operator==(const Header&, const Header&) = default;
  };
  struct Query {
    std::string name;
    friend bool operator==(const Query&, const Query&) = default;
  };
  struct Basic {
    std::string fixed;
    bool fixed_is_user_name = false;
    friend bool operator==(const Basic&, const Basic&) = default;
  };
  struct CustomHeaders {
    friend bool operator==(const CustomHeaders&, const CustomHeaders&) = default;
  };
  struct Refused {
    friend bool operator==(const Refused&, const Refused&) = default;
  };
  struct Fields {
    std::string provider;
    std::vector<AuthPlacement> placements;
    friend bool operator==(const Fields&, const Fields&) = default;
  };
  std::variant<Header, Query, Basic, CustomHeaders, Refused, Fields> form;
  friend bool operator==(const ProviderAuth&, const ProviderAuth&) = default;
};

// Where an input's value comes from.
struct InputSource {
  struct Value {
    friend bool operator==(const Value&, const Value&) = default;
  };
  struct RowValue {
    friend bool operator==(const RowValue&, const RowValue&) = default;
  };
  struct Object {
    std::string name;
    std::vector<std::string> depends_on;
    friend bool operator==(const Object&, const Object&) = default;
  };
  std::variant<Value, RowValue, Object> form;
  friend bool operator==(const InputSource&, const InputSource&) = default;
};

// One input of a catalog method. Example and default are compact JSON texts, as
// the file writes them once the written reading has been paired in.
struct IntegrationInput {
  std::string key;
  model::InputType type{};
  std::string description;
  std::optional<std::string> label;
  std::optional<std::string> format;
  std::vector<std::string> choices;
  std::optional<std::string> example;
  std::optional<std::string> default_value;
  bool required = false;
  bool accepts_field = true;
  bool accepts_value = true;
  bool accepts_template = false;
  InputSource source;
  std::optional<std::string> properties_from;
  std::vector<IntegrationInput> children;
  friend bool operator==(const IntegrationInput&, const IntegrationInput&) = default;
};

struct ResultRule {
  std::string at;
  model::TestFile test;
  model::OutcomeClass outcome{};
  bool billable = false;
};

struct SettledStatus {
  std::optional<Match> code;
  std::uint16_t status = 0;
  model::OutcomeClass outcome{};
};

// One named result of the catalog's `results`.
struct IntegrationResult {
  model::Capability capability{};
  std::string source;
  std::vector<std::pair<std::string, std::string>> fields;  // (to, from)
  std::vector<ResultRule> rules;                            // at least one
  std::vector<SettledStatus> settled;
};

struct MethodSuccess {
  model::OutcomeClass outcome{};
  std::string text;
};

struct IntegrationMethod {
  std::string id;
  std::string label;
  std::string description;
  model::MethodKind kind{};
  model::Verb verb{};
  std::string path;
  model::PaginationKind pagination{};
  RateLimit rate_limit;
  ProviderAuth auth;
  std::vector<IntegrationInput> inputs;
  std::vector<std::vector<std::string>> one_of;
  std::vector<std::string> output_fields;
  std::vector<std::string> output_paths;
  std::optional<std::string> result_path;
  std::optional<std::string> example;
  std::optional<std::string> logo;
  std::shared_ptr<const IntegrationResult> result;  // the named result, when the method names one
  std::optional<MethodSuccess> success;
};

struct ProviderCatalogEntry {
  SharedText id;
  std::string name;
  std::string category;
  std::string logo;
  std::optional<std::uint64_t> timeout_ms;
  RateLimit rate_limit;
  bool long_running = false;
  std::uint8_t credential = credential_code::kApiKey;
  std::vector<model::ConnectionFile> connection;
  std::vector<IntegrationMethod> methods;
  // Two bytes that every file sets alike; only built-in entries differ.
  std::uint8_t flag = 0;
  std::uint8_t last_code = 13;
};

struct PageSize {
  std::string input;
  std::uint64_t size = 0;
  friend bool operator==(const PageSize&, const PageSize&) = default;
};
struct Cursor {
  std::string input;
  std::string next;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};
struct Page {
  std::string input;
  std::string current;
  std::uint64_t size = 0;
  friend bool operator==(const Page&, const Page&) = default;
};

// One listable object of the catalog. Its provider is the entry's own id text.
struct IntegrationObject {
  SharedText provider;
  std::string name;
  std::string read;
  std::string items;
  std::optional<std::string> id;
  std::string label;
  std::optional<PageSize> page_size;
  std::optional<Cursor> cursor;
  std::optional<Page> page;
  std::vector<std::pair<std::string, std::string>> params;  // (input, from)
  std::vector<std::pair<std::string, std::string>> fixed;   // (input, value)
  bool property = false;
  friend bool operator==(const IntegrationObject&, const IntegrationObject&) = default;
};

}  // namespace korvela::catalog
