#include "declaration-catalog/checks/methods.h"

#include <algorithm>
#include <string>
#include <utility>

#include "declaration-catalog/checks/outputs.h"
#include "declaration-catalog/checks/pointers.h"
#include "declaration-catalog/checks/reading.h"
#include "declaration-model/field_file.h"
#include "declaration-model/method_file.h"

namespace korvela::catalog::checks {
namespace {

constexpr std::string_view kUnmetDefault = "inputs";

std::string braced(std::string_view name) {
  std::string out = "{";
  out += name;
  out += '}';
  return out;
}

RequestFieldKind request_kind(model::InputKindFile kind) {
  using V = model::InputKindFile::Variant;
  switch (kind.variant) {
    case V::text: return {RequestFieldKind::Text{}};
    case V::integer: return {RequestFieldKind::Integer{}};
    case V::number: return {RequestFieldKind::Number{}};
    case V::bool_: return {RequestFieldKind::Bool{}};
    case V::id: return {RequestFieldKind::Id{}};
    case V::list: return {RequestFieldKind::List{}};
    case V::fixed: return {RequestFieldKind::Fixed{std::move(kind.text)}};
    case V::choice: return {RequestFieldKind::Choice{std::move(kind.choices)}};
    case V::flag: return {RequestFieldKind::Flag{std::move(kind.text)}};
    case V::bool_or: return {RequestFieldKind::BoolOr{kind.default_value}};
  }
  return {RequestFieldKind::Text{}};
}

Checked<RequestField> check_field(platform::json::Value&& value, std::string_view at, const IntegrationMethod& method) {
  auto field = read_at(model::read_field_file(std::move(value)), at);
  if (!field) return platform::fail(std::move(field).error());
  if (field->in == model::PlaceFile::body && !has_body(method.verb)) {
    return fail_at(at, "a " + std::string(model::name_of(method.verb)) + " request has no body");
  }
  const FilePointer kind_at = child_pointer(at, "kind");
  auto kind = read_at(model::read_input_kind_file(std::move(field->kind)), kind_at);
  if (!kind) return platform::fail(std::move(kind).error());
  if (kind->variant == model::InputKindFile::Variant::choice && kind->choices.empty()) {
    return fail_at(kind_at, file_message::kChoiceNeedsValue);
  }
  RequestField checked;
  checked.kind = request_kind(std::move(kind).value());
  checked.wire = field->wire ? std::move(*field->wire) : field->input;
  checked.input = std::move(field->input);
  checked.place = field->in;
  return checked;
}

// The wire name is what counts, not the input's: input "customer" with wire "id" fills {id}.
// Connection fields count only under the Fields form and when placed in the path.
bool fills_placeholder(std::string_view name, const std::vector<RequestField>& fields, const ProviderAuth& auth) {
  const bool by_field = std::any_of(fields.begin(), fields.end(), [name](const RequestField& field) {
    return field.place == model::PlaceFile::path && field.wire == name;
  });
  if (by_field) return true;
  const auto* placed = std::get_if<ProviderAuth::Fields>(&auth.form);
  return placed != nullptr &&
         std::any_of(placed->placements.begin(), placed->placements.end(), [name](const AuthPlacement& placement) {
           return placement.kind == AuthPlacement::Kind::path && placement.name == name;
         });
}

// Every path field names a placeholder of the path, and every placeholder is
// filled, by a path field or by a connection field placed in the path.
Check check_placeholders(const std::vector<RequestField>& fields, const IntegrationMethod& method, std::string_view at) {
  const FilePointer fields_at = child_pointer(at, "fields");
  for (const RequestField& field : fields) {
    if (field.place == model::PlaceFile::path && !path_names(method.path, field.wire)) {
      return fail_at(fields_at, "the path names no " + braced(field.wire));
    }
  }
  for (std::string_view name : path_placeholders(method.path)) {
    if (!fills_placeholder(name, fields, method.auth)) return fail_at(fields_at, "no path field fills " + braced(name));
  }
  return platform::Done{};
}

// The pointer refers into the given vector and holds only while that vector is unchanged. With
// duplicate ids the first one is found.
const IntegrationMethod* catalog_method(const std::vector<IntegrationMethod>& methods, std::string_view id) {
  auto found = std::find_if(methods.begin(), methods.end(), [id](const IntegrationMethod& m) { return m.id == id; });
  return found == methods.end() ? nullptr : &*found;
}

}  // namespace

// The names are views into the path, so the caller must keep the path alive and unchanged while
// using them. "/teams/{team}/users/{id}" gives team and id, in that order.
std::vector<std::string_view> path_placeholders(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t open = path.find('{');
  while (open != std::string_view::npos) {
    const std::size_t next = path.find('{', open + 1);
    // A piece runs from one opening brace to just before the next, or to the end of the text. In
    // "/a/{b{c}/d" the first piece is "b", which has no closing brace and gives no name; the
    // second is "c}/d" and gives c.
    const std::string_view piece = path.substr(open + 1, next == std::string_view::npos ? next : next - open - 1);
    if (const std::size_t close = piece.find('}'); close != std::string_view::npos) names.push_back(piece.substr(0, close));
    open = next;
  }
  return names;
}

bool has_body(model::Verb verb) {
  return verb == model::Verb::post || verb == model::Verb::put || verb == model::Verb::patch;
}

// The closing brace is part of the search, so "id" is not found in "/x/{idx}".
bool path_names(std::string_view path, std::string_view name) { return path.find(braced(name)) != std::string_view::npos; }

Checked<MethodDeclaration> check_method_declaration(platform::json::Value method, std::string_view at,
                                                    const std::vector<IntegrationMethod>& methods) {
  auto file = read_at(model::read_method_file(std::move(method)), at);
  if (!file) return platform::fail(std::move(file).error());
  // The catalog methods come from the same entries, so one always carries this id.
  const IntegrationMethod* catalog = catalog_method(methods, file->id);
  if (catalog == nullptr) return fail_at(child_pointer(at, "id"), quoted(file->id, " is not a method of this catalog"));
  MethodDeclaration declaration;
  declaration.id = std::move(file->id);
  const FilePointer fields_at = child_pointer(at, "fields");
  declaration.fields.reserve(file->fields.size());
  for (std::size_t j = 0; j < file->fields.size(); ++j) {
    auto field = check_field(std::move(file->fields[j]), child_pointer(fields_at, j), *catalog);
    if (!field) return platform::fail(std::move(field).error());
    declaration.fields.push_back(std::move(field).value());
  }
  if (auto placed = check_placeholders(declaration.fields, *catalog, at); !placed) {
    return platform::fail(std::move(placed).error());
  }
  declaration.unmet = file->unmet ? std::move(*file->unmet) : std::string(kUnmetDefault);
  if (file->within) {
    auto within = check_json_pointer(std::move(*file->within), child_pointer(at, "within"));
    if (!within) return platform::fail(std::move(within).error());
    declaration.within = std::move(within).value();
  }
  auto outputs = check_outputs(std::move(file->outputs), child_pointer(at, "outputs"));
  if (!outputs) return platform::fail(std::move(outputs).error());
  declaration.outputs = std::move(outputs).value();
  return declaration;
}

}  // namespace korvela::catalog::checks
