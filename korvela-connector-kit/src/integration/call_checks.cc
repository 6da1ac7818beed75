// check_input and check_call: whether a method call is acceptable before anything
// is built or sent.

#include "korvela-connector-kit/src/integration/call_checks.h"

#include <algorithm>

#include "korvela-connector-kit/src/integration/call_walk.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "korvela-connector-kit/src/integration/request_fields.h"

namespace korvela::kit {

namespace {

// One key that fails settles the whole group. With groups {a, b} and {c}, and an input where a and
// c convert but b does not, the first group stops at b and the second is met. The converted value
// is dropped, since only its presence counts.
bool group_is_met(const std::vector<std::string>& group, const std::vector<RequestField>& fields,
                  const platform::json::Value& input) {
  return std::all_of(group.begin(), group.end(), [&](const std::string& key) {
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const RequestField& candidate) { return candidate.input == key; });
    // The end test must come first: a key that names no request field has no kind to convert by,
    // and the iterator may not be read.
    return field != fields.end() && coerce_declared_input(input.get(key), field->kind).has_value();
  });
}

}  // namespace

bool check_one_of_groups(std::span<const std::vector<std::string>> groups, const catalog::IntegrationMethod& method,
                         const catalog::MethodDeclaration& declared, const platform::json::Value& input) {
  // Needed because any_of over an empty range is false, which would refuse every method without
  // groups.
  if (groups.empty()) return true;
  const std::vector<RequestField> fields = declared_request_fields(method, declared);
  return std::any_of(groups.begin(), groups.end(),
                     [&](const std::vector<std::string>& group) { return group_is_met(group, fields, input); });
}

platform::Status<catalog::IntegrationError> ProviderInstance::check_input(std::string_view method,
                                                                          const platform::json::Value& input) const {
  auto callable = find_callable_method(*definition_, method);
  if (!callable) return platform::fail(std::move(callable).error());
  const catalog::IntegrationMethod& found = callable->found.method;
  // Judged before the walk, so an unmet group is reported ahead of the provider's input check and
  // of a bad field.
  if (!check_one_of_groups(found.one_of, found, callable->found.declared, input)) {
    return platform::fail(catalog::IntegrationError::bad_value(callable->found.declared.unmet));
  }
  // Null parts means nothing is built, yet the input check and body hooks still run. When the body
  // hook gives a value, the query and body fields are not read.
  return walk_call(*definition_, method, *callable, input, nullptr);
}

platform::Status<catalog::IntegrationError> ProviderInstance::check_call(std::string_view method,
                                                                         const platform::json::Value& input) const {
  // The instance URL is read before the method is looked up; its text is dropped.
  auto instance_url = call_hook(definition_->hooks.instance_url, input);
  if (instance_url.failed()) return platform::fail(std::move(instance_url).error());
  return check_input(method, input);
}

}  // namespace korvela::kit
