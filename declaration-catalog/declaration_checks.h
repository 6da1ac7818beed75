/*
 * Declares the records that make up a checked connector file and the functions that produce them
 * from parsed JSON or from model structs. A function gives back either the checked value or one
 * ConnectorFileError, and most take `at`, the pointer of the section within the file. The records
 * own their texts and lists and compare member by member; a MethodDeclaration contains the
 * RequestField and DeclaredOutput entries of its method.
 */
#pragma once

// The per-section checks of a connector file and the checked records they give:
// error answers, pagination, method declarations, outputs, declared inputs, list
// objects, removed methods, rate limits and JSON pointers.
//
// Each check here hands its section to the rules in checks/.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/connector_file_error.h"
#include "platform/base/result.h"
#include "declaration-model/input_file.h"
#include "declaration-model/object_file.h"
#include "declaration-model/rate_file.h"
#include "platform/json/value.h"

namespace korvela::catalog {

// Fixing the error type here means that a check cannot fail with anything but a
// ConnectorFileError, so failures of different sections can be passed up without conversion.
template <class T>
using Checked = platform::Result<T, ConnectorFileError>;
using Check = platform::Status<ConnectorFileError>;

// An entry without a body differs from one with a body in a comparison, even when status and class
// are the same.
struct DeclaredError {
  std::uint16_t status = 0;
  model::ErrorClass error_class{};
  std::optional<Match> body;
  friend bool operator==(const DeclaredError&, const DeclaredError&) = default;
};

// ConnectorDeclaration holds this record in an optional as well, so no pages at all and pages
// without a cursor are two different states.
struct DeclaredPages {
  std::vector<std::string> items;
  std::optional<std::string> cursor;
  friend bool operator==(const DeclaredPages&, const DeclaredPages&) = default;
};

// How a request field's value is formed; numbered in its own order (list last).
struct RequestFieldKind {
  // An empty struct serves as a tag: the alternative held by the variant carries the whole
  // meaning, so two Text values are always equal.
  struct Text {
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct Integer {
    friend bool operator==(const Integer&, const Integer&) = default;
  };
  struct Number {
    friend bool operator==(const Number&, const Number&) = default;
  };
  struct Bool {
    friend bool operator==(const Bool&, const Bool&) = default;
  };
  struct Id {
    friend bool operator==(const Id&, const Id&) = default;
  };
  // Fixed and Flag both hold one text but stay separate types, so a Fixed "a" and a Flag "a" are
  // unequal.
  struct Fixed {
    std::string text;
    friend bool operator==(const Fixed&, const Fixed&) = default;
  };
  struct Choice {
    std::vector<std::string> choices;
    friend bool operator==(const Choice&, const Choice&) = default;
  };
  struct Flag {
    std::string text;
    friend bool operator==(const Flag&, const Flag&) = default;
  };
  struct BoolOr {
    bool value = false;
    friend bool operator==(const BoolOr&, const BoolOr&) = default;
  };
  struct List {
    friend bool operator==(const List&, const List&) = default;
  };
  // The order of the alternatives is the numbering: index() is 0 for Text, 5 for Fixed and 9 for
  // List. Inserting one in the middle renumbers those after it. A default-built kind is Text.
  std::variant<Text, Integer, Number, Bool, Id, Fixed, Choice, Flag, BoolOr, List> form;
  friend bool operator==(const RequestFieldKind&, const RequestFieldKind&) = default;
};

// The input's name and the wire name are stored apart, so the two may differ for the same field.
struct RequestField {
  RequestFieldKind kind;
  std::string input;
  std::string wire;
  model::PlaceFile place{};
  friend bool operator==(const RequestField&, const RequestField&) = default;
};

// The order of `from` counts in a comparison: the same pointers in another order make an unequal
// output.
struct DeclaredOutput {
  model::OutputKindFile kind;
  std::string to;
  std::vector<std::string> from;
  friend bool operator==(const DeclaredOutput&, const DeclaredOutput&) = default;
};

// ConnectorDeclaration keeps these in the order of the catalog's methods, so position as well as
// id ties a declaration to its method. Reordering one list alone breaks that.
struct MethodDeclaration {
  std::string id;
  std::string unmet;
  std::vector<RequestField> fields;
  std::vector<DeclaredOutput> outputs;
  std::optional<std::string> within;
  friend bool operator==(const MethodDeclaration&, const MethodDeclaration&) = default;
};

// A replacement may be absent, so test it before naming a substitute.
struct Tombstone {
  std::string method;
  std::string reason;
  std::uint32_t removed_in = 0;
  std::optional<std::string> replacement;
  friend bool operator==(const Tombstone&, const Tombstone&) = default;
};

// Arguments taken by value are consumed: a caller that moves its text in has given it up even when
// the check fails. `at` is a view and must outlive the call; a child_pointer() result passed
// directly does.
Checked<std::string> check_json_pointer(std::string text, std::string_view at);
Checked<std::vector<std::string>> check_pointer_list(std::vector<std::string> texts, std::string_view at);
Checked<model::RateFile> check_rate(model::RateFile rate, std::string_view at);
Checked<Match> check_match(platform::json::Value value, std::string_view at);
Checked<DeclaredError> check_error_entry(platform::json::Value value, std::string_view at);
// A success may itself be empty, so test for the error first and for the pages second.
Checked<std::optional<DeclaredPages>> check_pages(std::optional<platform::json::Value> pages,
                                                  const std::vector<IntegrationMethod>& methods);
Checked<std::vector<IntegrationInput>> check_declared_inputs(std::vector<model::InputFile> inputs,
                                                             std::string_view at,
                                                             const std::vector<std::string>& object_names);
Checked<MethodDeclaration> check_method_declaration(platform::json::Value method, std::string_view at,
                                                    const std::vector<IntegrationMethod>& methods);
Checked<std::vector<DeclaredOutput>> check_outputs(std::vector<platform::json::Value> outputs,
                                                   std::string_view at);

// The (method id, input key) pairs of the query fields of a file's methods.
using QueryInputs = std::vector<std::pair<std::string, std::string>>;

// The query input lists come from the file's methods, so the methods have to be read before the
// objects are checked.
Checked<IntegrationObject> check_object(model::ObjectFile object, std::string_view at,
                                        const SharedText& provider,
                                        const std::vector<IntegrationMethod>& methods,
                                        const QueryInputs& query_inputs,
                                        const QueryInputs& numeric_query_inputs);
Checked<Tombstone> check_tombstone(platform::json::Value value, std::string_view at,
                                   const ProviderCatalogEntry& entry, std::uint32_t version);

}  // namespace korvela::catalog
