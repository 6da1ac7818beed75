#include "declaration-catalog/checks/placements.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "declaration-catalog/checks/headers.h"
#include "declaration-catalog/checks/methods.h"
#include "declaration-catalog/checks/reading.h"

namespace korvela::catalog::checks {
namespace {

using Kind = model::PlacementFile::Variant;
using ConnectionKind = model::ConnectionKindFile::Variant;

// These two limits are also spelled out in the texts of kAtMostFourFields and kFieldName, so a
// change here needs the same change there.
constexpr std::size_t kMostFields = 4;
constexpr std::size_t kLongestName = 32;
constexpr std::string_view kConnection = "/connection";
constexpr std::string_view kAuthFields = "/auth/fields";
constexpr std::string_view kAuthorization = "authorization";

// Plain ASCII ranges keep the answer independent of the locale and accept a char of any value,
// negative ones included.
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return is_lower(c) || (c >= 'A' && c <= 'Z'); }

// 1 to 32 bytes of lower-case letters, digits and "_", starting with a letter: the
// form of a connection field's name and of a path placeholder.
bool is_identifier(std::string_view name) {
  return !name.empty() && name.size() <= kLongestName && is_lower(name.front()) &&
         std::all_of(name.begin(), name.end(), [](char c) { return is_lower(c) || is_digit(c) || c == '_'; });
}

// Wider than is_identifier: capitals, "-" and a leading digit are accepted, and there is no limit
// on length.
bool is_parameter_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return is_letter(c) || is_digit(c) || c == '_' || c == '-';
  });
}

// The prefix is checked here too, so a control character in it is reported as a fault of the name.
bool is_placeable_header(const model::PlacementFile& placement) {
  const std::string_view name = placement.name;
  if (name.empty() || !is_header_token(name)) return false;
  if (placement.prefix && has_control_character(*placement.prefix)) return false;
  // Authorization is let through before the reserved list is asked, in any letter case, because a
  // credential may have to write it.
  return ascii_lower(name) == kAuthorization || !is_reserved_header(name);
}

bool accepts_name(const model::PlacementFile& placement) {
  switch (placement.variant) {
    case Kind::header: return is_placeable_header(placement);
    case Kind::query:
    case Kind::body: return is_parameter_name(placement.name);
    case Kind::path: return is_identifier(placement.name);
    // Basic has no name to judge, since its header is fixed; its two fields are checked later by
    // check_placed_fields.
    case Kind::basic: return true;
  }
  return false;
}

// The place a placement writes, and the name it writes there.
struct Spot {
  // The place is a view of a string literal, while the name is an owned copy, because header names
  // are lowered.
  std::string_view place;
  std::string name;
  friend bool operator==(const Spot&, const Spot&) = default;
};

// Two placements collide when their spots are equal. Header names compare without case, so "X-Key"
// and "x-key" give the same spot; query, body and path names keep their case.
Spot spot_of(const model::PlacementFile& placement) {
  switch (placement.variant) {
    case Kind::header: return {"header", ascii_lower(placement.name)};
    case Kind::query: return {"query", placement.name};
    case Kind::body: return {"body", placement.name};
    case Kind::path: return {"path", placement.name};
    // Basic writes the Authorization header, so it collides with a header placement of that name
    // and with a second basic placement.
    case Kind::basic: return {"header", std::string(kAuthorization)};
  }
  return {};
}

// The views point into the placement, which must outlive the returned list.
std::vector<std::string_view> fields_placed(const model::PlacementFile& placement) {
  if (placement.variant == Kind::basic) return {placement.username, placement.password};
  return {placement.field};
}

// Null when the name is unknown; otherwise a pointer into the connection list.
const model::ConnectionFile* connection_field(const std::vector<model::ConnectionFile>& connection,
                                              std::string_view name) {
  auto found = std::find_if(connection.begin(), connection.end(),
                            [name](const model::ConnectionFile& field) { return field.name == name; });
  return found == connection.end() ? nullptr : &*found;
}

template <class T>
bool contains(const std::vector<T>& list, const T& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Adds each accepted name to `placed`, which the caller keeps across all placements. The list is
// therefore how a field used by an earlier placement is noticed.
Check check_placed_fields(const model::PlacementFile& placement, std::string_view at,
                          const std::vector<model::ConnectionFile>& connection, std::vector<std::string>& placed) {
  for (std::string_view name : fields_placed(placement)) {
    const model::ConnectionFile* field = connection_field(connection, name);
    if (field == nullptr) return fail_at(at, quoted(name, " is not a connection field"));
    // As names are added inside this loop, a basic placement that uses one field as both username
    // and password also fails here.
    if (contains(placed, std::string(name))) return fail_at(at, quoted(name, " is placed twice"));
    if (placement.variant == Kind::path && field->kind.variant == ConnectionKind::secret) {
      return fail_at(at, message::kSecretInPath);
    }
    placed.emplace_back(name);
  }
  return platform::Done{};
}

// Null means that the authentication is not of the fields form, which callers treat as nothing to
// check.
const std::vector<AuthPlacement>* placements_of(const ProviderAuth& auth) {
  const auto* fields = std::get_if<ProviderAuth::Fields>(&auth.form);
  return fields == nullptr ? nullptr : &fields->placements;
}

bool is_input_key(const std::vector<IntegrationInput>& inputs, std::string_view name) {
  return std::any_of(inputs.begin(), inputs.end(), [name](const IntegrationInput& input) { return input.key == name; });
}

// The place of a request field that a placement of this kind shares, if any.
bool same_place(AuthPlacement::Kind kind, model::PlaceFile place) {
  // Header and basic placements match no request field place, so the clash check passes over them.
  return (kind == AuthPlacement::Kind::body && place == model::PlaceFile::body) ||
         (kind == AuthPlacement::Kind::query && place == model::PlaceFile::query) ||
         (kind == AuthPlacement::Kind::path && place == model::PlaceFile::path);
}

}  // namespace

Check check_fields_credential(const std::vector<model::ConnectionFile>& connection) {
  if (connection.size() > kMostFields) return fail_at(kConnection, message::kAtMostFourFields);
  for (std::size_t k = 0; k < connection.size(); ++k) {
    const FilePointer at = child_pointer(kConnection, k);
    if (!is_identifier(connection[k].name)) return fail_at(child_pointer(at, "name"), message::kFieldName);
    if (connection[k].kind.variant == ConnectionKind::url) return fail_at(child_pointer(at, "kind"), message::kFieldKind);
  }
  const bool has_secret = std::any_of(connection.begin(), connection.end(), [](const model::ConnectionFile& field) {
    return field.kind.variant == ConnectionKind::secret;
  });
  if (!has_secret) return fail_at(kConnection, message::kNeedsSecret);
  return platform::Done{};
}

Checked<ProviderAuth> check_auth_placements(std::string_view provider, std::vector<model::PlacementFile> placements,
                                            const std::vector<model::ConnectionFile>& connection) {
  if (placements.empty()) return fail_at(kAuthFields, message::kNoPlacements);
  std::vector<Spot> written;
  std::vector<std::string> placed;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const model::PlacementFile& placement = placements[i];
    const FilePointer at = child_pointer(kAuthFields, i);
    if (!accepts_name(placement)) return fail_at(child_pointer(at, "name"), message::kPlaceName);
    Spot spot = spot_of(placement);
    if (contains(written, spot)) {
      return fail_at(at, "two placements write " + std::string(spot.place) + " " + quoted(spot.name, ""));
    }
    written.push_back(std::move(spot));
    if (auto fields = check_placed_fields(placement, at, connection, placed); !fields) {
      return platform::fail(std::move(fields).error());
    }
  }
  for (std::size_t k = 0; k < connection.size(); ++k) {
    if (!contains(placed, connection[k].name)) {
      return fail_at(child_pointer(kConnection, k), quoted(connection[k].name, " is never sent"));
    }
  }
  return ProviderAuth{ProviderAuth::Fields{std::string(provider), collect_auth_fields(std::move(placements))}};
}

Check check_request_connection_fields(const ProviderAuth& auth, model::Verb verb, std::string_view path,
                                      const std::vector<IntegrationInput>& inputs, std::string_view at) {
  const std::vector<AuthPlacement>* placements = placements_of(auth);
  if (placements == nullptr) return platform::Done{};
  for (const AuthPlacement& placement : *placements) {
    // These two write headers, which ask nothing of the verb, the path or the declared inputs.
    if (placement.kind == AuthPlacement::Kind::header || placement.kind == AuthPlacement::Kind::basic) continue;
    if (placement.kind == AuthPlacement::Kind::body && !has_body(verb)) {
      return fail_at(child_pointer(at, "verb"), message::kBodyNeedsVerb);
    }
    // The braces count: for a placement named "shop", the path "/a/{shop}/b" passes and
    // "/a/shop/b" does not.
    if (placement.kind == AuthPlacement::Kind::path && !path_names(path, placement.name)) {
      return fail_at(child_pointer(at, "path"), "has no `{" + placement.name + "}` for its connection field");
    }
    // Keys are compared whatever place the input goes to, so a query placement "token" also
    // refuses an input "token" meant for the body.
    if (is_input_key(inputs, placement.name)) {
      return fail_at(child_pointer(at, "inputs"), quoted(placement.name, message::kAlsoConnectionField));
    }
  }
  return platform::Done{};
}

// Methods are taken in catalog order, so the first faulty method decides the result.
Check check_method_connection_fields(const ProviderAuth& auth, const std::vector<IntegrationMethod>& methods) {
  for (std::size_t i = 0; i < methods.size(); ++i) {
    const IntegrationMethod& method = methods[i];
    if (auto checked = check_request_connection_fields(auth, method.verb, method.path, method.inputs,
                                                       child_pointer("/methods", i));
        !checked) {
      return checked;
    }
  }
  return platform::Done{};
}

// Compares the wire name of a field and not its input key, and only within one place: a body
// placement "token" clashes with a body field sent as "token", but not with a query field of that
// name.
Check check_field_placement_clash(const ProviderAuth& auth, const std::vector<MethodDeclaration>& methods) {
  const std::vector<AuthPlacement>* placements = placements_of(auth);
  if (placements == nullptr) return platform::Done{};
  for (std::size_t i = 0; i < methods.size(); ++i) {
    for (const RequestField& field : methods[i].fields) {
      for (const AuthPlacement& placement : *placements) {
        if (same_place(placement.kind, field.place) && placement.name == field.wire) {
          return fail_at(child_pointer(child_pointer("/methods", i), "fields"),
                         quoted(field.wire, message::kAlsoConnectionField));
        }
      }
    }
  }
  return platform::Done{};
}

}  // namespace korvela::catalog::checks
