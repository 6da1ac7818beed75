#include "korvela-connector-kit/src/integration/call_walk.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "declaration-catalog/checks/methods.h"
#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/outbound_url_guard.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "platform/json/reader.h"

namespace korvela::kit {

namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::json::Value;
using Status = platform::Status<IntegrationError>;

std::string braced(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '{';
  out += name;
  out += '}';
  return out;
}

// Every occurrence, left to right, not overlapping.
void replace_every(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The provider's own check of the input: for a provider with a guarded URL input,
// first that input as a required text through the outbound URL guard.
Status run_input_check(const ProviderHooks& hooks, std::string_view method, const Value& input) {
  if (!hooks.guarded_url_input.empty()) {
    auto url = required_text_input(input, hooks.guarded_url_input);
    if (!url) return fail(std::move(url).error());
    if (auto guarded = check_endpoint_url(*url); !guarded) return fail(std::move(guarded).error());
  }
  auto checked = call_hook(hooks.input_check, method, input);
  if (checked.failed()) return fail(std::move(checked).error());
  return Done{};
}

// The member that would take the input past the reader's limit is named by the
// declaration's key where the method declares it; anything else, a call input
// that is no object included, is the input as a whole.
Status check_nesting(const std::vector<RequestField>& fields, const Value& input) {
  const platform::json::Object* members = input.if_object();
  if (members == nullptr) {
    if (platform::json::nests_deeper_than(input, platform::json::kNestingLimit)) {
      return fail(IntegrationError::bad_value(kProviderInput));
    }
    return Done{};
  }
  for (const platform::json::Member& member : *members) {
    if (!platform::json::nests_deeper_than(member.value, platform::json::kNestingLimit - 1)) continue;
    const auto named = std::find_if(fields.begin(), fields.end(),
                                    [&](const RequestField& field) { return field.input == member.key; });
    return fail(IntegrationError::bad_value(named != fields.end() ? named->input : kProviderInput));
  }
  return Done{};
}

// A "{" left in the path once the authentication's own placeholders, which it
// fills when a connection is tested, are set aside.
Status check_declared_path(std::string path, const catalog::ProviderAuth& auth) {
  if (const auto* placed = std::get_if<catalog::ProviderAuth::Fields>(&auth.form)) {
    for (const catalog::AuthPlacement& placement : placed->placements) {
      if (placement.kind == catalog::AuthPlacement::Kind::path) replace_every(path, braced(placement.name), "");
    }
  }
  if (path.find('{') != std::string::npos) return fail(IntegrationError::bad_value(kDeclaredPath));
  return Done{};
}

// Reads every path field as required, whatever its input's flag, and fills its
// placeholders when building.
Status walk_path_fields(const std::vector<RequestField>& fields, const Value& input, RequestParts* parts) {
  for (const RequestField& field : fields) {
    if (field.place != model::PlaceFile::path) continue;
    auto value = read_declared_input(field, true, input);
    if (!value) return fail(std::move(value).error());
    // Read as required, a value that converts to nothing has failed above.
    auto text = path_placeholder_text(field, value->value());
    if (!text) return fail(std::move(text).error());
    if (parts != nullptr) replace_every(parts->path, braced(field.wire), *text);
  }
  return Done{};
}

void append_query_pair(RequestParts& parts, std::string_view wire, std::string_view text) {
  std::string pair(wire);
  pair += '=';
  pair += percent_encode_segment(text);
  parts.query.push_back(std::move(pair));
}

// A query field whose text the provider's query_text hook gives, placed when
// building; its kind then never reads the value. False when the hook declines.
platform::Result<bool, IntegrationError> walk_hooked_query_field(const ProviderHooks& hooks, std::string_view method,
                                                                 const RequestField& field, const Value& input,
                                                                 RequestParts* parts) {
  if (field.place != model::PlaceFile::query) return false;
  auto text = call_hook(hooks.query_text, method, field, input);
  if (text.failed()) return fail(std::move(text).error());
  if (!text.has_value()) return false;
  if (parts != nullptr) append_query_pair(*parts, field.wire, text.value());
  return true;
}

// Reads the query and body fields by their own flags and places them when building.
// The path fields were read above as required; a second reading could not fail.
Status walk_other_fields(const ProviderHooks& hooks, std::string_view method, const std::vector<RequestField>& fields,
                         model::Verb verb, const Value& input, RequestParts* parts) {
  for (const RequestField& field : fields) {
    if (field.place == model::PlaceFile::path) continue;
    auto hooked = walk_hooked_query_field(hooks, method, field, input, parts);
    if (!hooked) return fail(std::move(hooked).error());
    if (*hooked) continue;
    auto value = read_declared_input(field, field.required, input);
    if (!value) return fail(std::move(value).error());
    if (!value->has_value() || parts == nullptr) continue;
    if (field.place == model::PlaceFile::query) {
      append_query_pair(*parts, field.wire, value_to_text(value->value()));
      continue;
    }
    if (!catalog::checks::has_body(verb)) return fail(IntegrationError::bad_value(kDeclaredRequestField));
    parts->body.set(std::string(field.wire), std::move(value->value()));
  }
  return Done{};
}

}  // namespace

platform::Result<CallableMethod, IntegrationError> find_callable_method(const ProviderDefinition& provider,
                                                                        std::string_view method) {
  auto declaration = declaration_of(provider);
  if (!declaration) return fail(std::move(declaration).error());
  auto found = find_method(declaration->get(), method);
  if (!found) return fail(std::move(found).error());
  if (is_removed_method(declaration->get(), method)) return fail(IntegrationError::bad_value(kConnectorMethodRemoved));
  return CallableMethod{declaration->get(), *found};
}

Status walk_call(const ProviderDefinition& provider, std::string_view method, const CallableMethod& callable,
                 const Value& input, RequestParts* parts) {
  const catalog::IntegrationMethod& declared_method = callable.found.method;
  const std::vector<RequestField> fields = declared_request_fields(declared_method, callable.found.declared);
  if (auto nested = check_nesting(fields, input); !nested) return nested;
  if (auto checked = run_input_check(provider.hooks, method, input); !checked) return checked;

  if (parts != nullptr) parts->path = declared_method.path;
  if (auto read = walk_path_fields(fields, input, parts); !read) return read;
  if (parts != nullptr) {
    if (auto filled = check_declared_path(parts->path, declared_method.auth); !filled) return filled;
  }

  // A body from the hook stands for the declared query and body fields.
  auto body = call_hook(provider.hooks.request_body, method, input);
  if (body.failed()) return fail(std::move(body).error());
  if (body.has_value()) {
    if (parts != nullptr) parts->hook_body = std::move(body).value();
    return Done{};
  }
  return walk_other_fields(provider.hooks, method, fields, declared_method.verb, input, parts);
}

}  // namespace korvela::kit
