// test_connection: the provider's declared test request, authenticated with the
// credential, sent once through the caller's transport and judged by its status.

#include "korvela-connector-kit/src/integration/auth/provider_auth.h"
#include "korvela-connector-kit/src/integration/connection_fields.h"
#include "korvela-connector-kit/src/integration/credentials.h"
#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/http_transport.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"

namespace korvela::kit {

using catalog::IntegrationError;
using platform::fail;
using platform::Status;
using platform::secret::SecretString;

namespace {

constexpr std::string_view kConnectionTest = "connection test";
// The statuses of a working credential, both ends included.
constexpr std::uint16_t kFirstSuccess = 200;
constexpr std::uint16_t kLastSuccess = 299;

bool carries_body(model::Verb verb) {
  return verb == model::Verb::post || verb == model::Verb::put || verb == model::Verb::patch;
}

// The declared test request, before authentication: the declared headers, the
// content type and an empty object for a verb with a body, the base URL without
// its trailing "/" followed by the test path as written, the entry's time-out.
ProviderRequest test_request(const catalog::ConnectorDeclaration& declaration, const catalog::ConnectionTest& test,
                             const std::optional<std::string>& base_url_override) {
  ProviderRequest request;
  for (const catalog::DeclaredHeader& header : declaration.headers) {
    request.headers.push_back({SecretString(header.name), SecretString(header.value)});
  }
  if (carries_body(test.verb)) {
    request.headers.push_back({SecretString(kContentTypeHeader), SecretString(kJsonContentType)});
    request.body = platform::json::Value(platform::json::Object());
  }
  const std::string_view base = base_url_override ? *base_url_override : declaration.base_url;
  request.url.append(without_trailing_slashes(base));
  request.url.append(test.path);
  request.timeout_ms = declaration.catalog.timeout_ms;
  request.verb = test.verb;
  return request;
}

}  // namespace

Status<IntegrationError> ProviderInstance::test_connection(std::string_view credential,
                                                          HttpTransport& transport) const {
  HookOutcome<platform::Done> tested = call_hook(definition_->hooks.connection_test, credential, transport);
  if (tested.failed()) return fail(std::move(tested).error());
  if (tested.handled()) return platform::Done{};

  auto declaration = declaration_of(*definition_);
  if (!declaration) return fail(std::move(declaration).error());
  const catalog::ConnectorDeclaration& declared = declaration->get();
  if (declared.catalog.methods.empty() || !declared.test) {
    return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
  }
  // The request and the checked copy of the credential are wiped when they go, on
  // every path below.
  ProviderRequest request = test_request(declared, *declared.test, base_url_override_);
  auto checked = check_provider_credential(SecretString(credential));
  if (!checked) return fail(std::move(checked).error());
  if (auto added = auth::apply_provider_auth(request, declared.catalog.methods.front().auth, checked->view());
      !added) {
    return fail(std::move(added).error());
  }
  auto answer = transport.send(request);
  if (!answer) return fail(std::move(answer).error());
  if (answer->status < kFirstSuccess || answer->status > kLastSuccess) {
    return fail(IntegrationError::bad_value(kConnectionTest));
  }
  return platform::Done{};
}

}  // namespace korvela::kit
