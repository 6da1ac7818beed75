#pragma once

// The built-in connector files as the source tree holds them, read and checked,
// and the comparison of one aspect of a file with what the catalog expects of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "declaration-catalog/read_connector_file.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::catalog::builtin {

inline std::filesystem::path declarations_dir() { return std::filesystem::path(KORVELA_DECLARATIONS_DIR); }

// The file's bytes as they are, line ends included; empty when it cannot be read.
inline std::string file_text(std::string_view provider) {
  std::ifstream in(declarations_dir() / (std::string(provider) + ".json"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The checked declaration, or none after a failure that shows where the file
// goes wrong.
inline std::optional<ConnectorDeclaration> read_declaration(std::string_view text) {
  auto read = read_connector_file(text);
  if (!read) {
    ADD_FAILURE() << "refused at " << read.error().at << ": " << read.error().message;
    return std::nullopt;
  }
  return std::move(*read);
}

// The file as plain JSON, for the parts the checked declaration does not keep
// (its note, its named results, the order of its opening members).
inline std::optional<platform::json::Value> raw_file(std::string_view text) {
  auto parsed = platform::json::parse(text);
  if (!parsed || !parsed->is_object()) {
    ADD_FAILURE() << "not a JSON object";
    return std::nullopt;
  }
  return std::move(*parsed);
}

// Aspects are compared as texts, so that a failure shows both sides in words.
inline void expect_aspect(std::string_view provider, std::string_view aspect, std::string_view expected,
                          std::string_view actual) {
  if (actual == expected) return;
  ADD_FAILURE() << provider << ", " << aspect << ":\n  expected: " << expected << "\n  file has: " << actual;
}

inline std::string joined(const std::vector<std::string>& parts, std::string_view separator = ", ") {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += separator;
    out += parts[i];
  }
  return out.empty() ? "none" : out;
}

inline std::string in_quotes(std::string_view text) { return platform::json::write_string(text); }

// A rule that meets any answer stands last and is written "otherwise": where it
// points does not matter.
inline std::string describe_rule(const ResultRule& rule) {
  std::string test(model::name_of(rule.test.variant));
  if (rule.test.variant == model::TestFile::Variant::equals) test += " " + in_quotes(rule.test.text);
  if (rule.test.variant == model::TestFile::Variant::is) test += rule.test.value ? " true" : " false";
  std::string when = rule.test.variant == model::TestFile::Variant::any ? "otherwise" : rule.at + " " + test;
  return when + ": " + std::string(model::name_of(rule.outcome)) + (rule.billable ? ", billable" : ", not billable");
}

inline std::string describe_field_kind(const RequestFieldKind& kind) {
  struct Describe {
    std::string operator()(const RequestFieldKind::Text&) const { return "text"; }
    std::string operator()(const RequestFieldKind::Integer&) const { return "integer"; }
    std::string operator()(const RequestFieldKind::Number&) const { return "number"; }
    std::string operator()(const RequestFieldKind::Bool&) const { return "bool"; }
    std::string operator()(const RequestFieldKind::Id&) const { return "id"; }
    std::string operator()(const RequestFieldKind::Fixed& fixed) const { return "fixed " + in_quotes(fixed.text); }
    std::string operator()(const RequestFieldKind::Choice& choice) const { return "choice " + joined(choice.choices); }
    std::string operator()(const RequestFieldKind::Flag& flag) const { return "flag " + in_quotes(flag.text); }
    std::string operator()(const RequestFieldKind::BoolOr& bool_or) const {
      return bool_or.value ? "bool or true" : "bool or false";
    }
    std::string operator()(const RequestFieldKind::List&) const { return "list"; }
  };
  return std::visit(Describe{}, kind.form);
}

// "<input> in <place>[ as "<wire name>"][ (<kind>)]"
inline std::string describe_field(const RequestField& field, bool with_kind = true) {
  std::string out = field.input + " in " + std::string(model::name_of(field.place));
  if (field.wire != field.input) out += " as " + in_quotes(field.wire);
  return with_kind ? out + " (" + describe_field_kind(field.kind) + ")" : out;
}

}  // namespace korvela::catalog::builtin
