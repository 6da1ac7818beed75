// build_request: a method call made into the ProviderRequest that the caller sends.
// It carries no credential; the placeholders of a fields authentication stay in
// the path for the connection test to fill.

#include "declaration-catalog/checks/methods.h"
#include "korvela-connector-kit/src/integration/call_walk.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"

namespace korvela::kit {

namespace {

using platform::secret::SecretString;

void append_url(SecretString& url, std::string_view base_url, const RequestParts& parts) {
  base_url = without_trailing_slashes(base_url);
  std::size_t size = base_url.size() + parts.path.size() + parts.query.size();
  for (const std::string& pair : parts.query) size += pair.size();
  url.reserve(size);
  url.append(base_url);
  url.append(parts.path);
  for (std::size_t i = 0; i < parts.query.size(); ++i) {
    url.append(i == 0 ? '?' : '&');
    url.append(parts.query[i]);
  }
}

// A hook body stands whatever the verb, and JSON null means none; without one, a
// verb that carries a body sends the declared body fields, {} when there are none.
std::optional<platform::json::Value> request_body(RequestParts& parts, model::Verb verb) {
  if (parts.hook_body) {
    if (parts.hook_body->is_null()) return std::nullopt;
    return std::move(parts.hook_body);
  }
  if (!catalog::checks::has_body(verb)) return std::nullopt;
  return platform::json::Value(std::move(parts.body));
}

void add_header(ProviderRequest& request, std::string_view name, std::string_view value) {
  request.headers.push_back({SecretString(name), SecretString(value)});
}

}  // namespace

platform::Result<ProviderRequest, catalog::IntegrationError> ProviderInstance::build_request(
    std::string_view method, const platform::json::Value& input) const {
  auto callable = find_callable_method(*definition_, method);
  if (!callable) return platform::fail(std::move(callable).error());

  // The instance URL hook, where a provider has one, gives the base URL in place
  // of the override and the declared one.
  auto instance_url = call_hook(definition_->hooks.instance_url, input);
  if (instance_url.failed()) return platform::fail(std::move(instance_url).error());
  std::string_view base_url = callable->declaration.base_url;
  if (instance_url.has_value()) {
    base_url = instance_url.value();
  } else if (base_url_override_) {
    base_url = *base_url_override_;
  }

  RequestParts parts;
  if (auto walked = walk_call(*definition_, method, *callable, input, &parts); !walked) {
    return platform::fail(std::move(walked).error());
  }

  ProviderRequest request;
  request.verb = callable->found.method.verb;
  append_url(request.url, base_url, parts);
  request.body = request_body(parts, request.verb);
  for (const catalog::DeclaredHeader& header : callable->declaration.headers) {
    add_header(request, header.name, header.value);
  }
  for (const FixedHeader& header : definition_->hooks.fixed_headers) add_header(request, header.name, header.value);
  if (request.body) add_header(request, kContentTypeHeader, kJsonContentType);
  return request;
}

}  // namespace korvela::kit
