#pragma once

// The provider interface: what a caller of the integration runtime uses of one
// provider. Every provider implements it with the same generic operations, made
// concrete by its declaration and its hooks (ProviderInstance).
//
// Method ids are compared byte for byte. Inputs and answers are lent by the caller
// and only read. Texts handed out (ids, fixed lists) live as long as the process.
// Operations that can fail return their result or one IntegrationError; the ones
// that only describe something never fail and give their empty answer instead.
// The runtime sends nothing itself: the caller sends the requests it builds.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/integration_error.h"
#include "declaration-model/enums.h"
#include "korvela-connector-kit/src/integration/paging.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "platform/base/result.h"
#include "platform/json/value.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit {

class HttpTransport;

// A call input prepared from a stored credential, with the secret that the
// credential yielded (an API token), if any. The caller owns both and wipes the
// secret; a SecretString does so when it is released.
struct PreparedInput {
  platform::json::Value input;
  std::optional<platform::secret::SecretString> secret;
};

struct ProviderInfo {
  std::string_view id;
  model::Resend resend{};
  friend bool operator==(const ProviderInfo&, const ProviderInfo&) = default;
};

class ProviderIntegration {
 public:
  virtual ~ProviderIntegration() = default;

  // The provider's id and resend policy (never, when the declaration is absent).
  virtual ProviderInfo provider_info() const = 0;
  // The declared methods that have a catalog method of the same id, in file order.
  virtual std::vector<std::string_view> method_ids() const = 0;
  // The published schema of a method's input, where the provider has one.
  virtual std::optional<platform::json::Value> input_schema(std::string_view method) const = 0;
  // Checks a whole method call: the provider's instance URL, where it takes one,
  // then check_input.
  virtual platform::Status<catalog::IntegrationError> check_call(std::string_view method,
                                                                 const platform::json::Value& input) const = 0;
  // Checks a call input against the declaration and the provider's own checks.
  virtual platform::Status<catalog::IntegrationError> check_input(std::string_view method,
                                                                  const platform::json::Value& input) const = 0;
  // The call input prepared with a connection's instance URL, a new value: for a
  // provider whose credential is an instance URL with a token, a copy of the input
  // object with "instance_url" set to the URL as given, which must then pass
  // check_call; for every other provider, the URL ignored, an exact copy of an
  // input that passes check_call.
  virtual platform::Result<platform::json::Value, catalog::IntegrationError> input_with_connection(
      std::string_view method, const platform::json::Value& input,
      std::optional<std::string_view> instance_url) const = 0;
  // The call input prepared from the provider's stored credential (a secret, only
  // read): where the provider reads an instance URL and a token from it, the input
  // prepared with that URL and the token handed back; otherwise an exact copy of an
  // input that passes check_call, the credential unread.
  virtual platform::Result<PreparedInput, catalog::IntegrationError> input_with_credential(
      std::string_view method, const platform::json::Value& input, std::string_view credential) const = 0;
  // The provider's stored connection record (a secret) made from a connection
  // text; BadValue "provider takes no connection" for every provider without a
  // connection hook, whatever the text.
  virtual platform::Result<platform::secret::SecretString, catalog::IntegrationError> read_connection(
      std::string_view connection) const = 0;
  // Whether a credential (only read) works: the provider's declared test request,
  // authenticated with a checked copy of it, sent once through the caller's
  // transport (lent for the call), passing on a status from 200 to 299; the answer's
  // body is never read. BadValue "provider takes no connection" for a provider that
  // declares no test. The request and the copy are wiped on every path.
  virtual platform::Status<catalog::IntegrationError> test_connection(std::string_view credential,
                                                                      HttpTransport& transport) const = 0;
  // The provider request of a method call, without any credential.
  virtual platform::Result<ProviderRequest, catalog::IntegrationError> build_request(
      std::string_view method, const platform::json::Value& input) const = 0;
  // The row's answer of a provider answer: the provider's answer hooks, else the
  // declared outputs. The status reaches only the provider's answer check.
  virtual platform::Result<platform::json::Value, catalog::IntegrationError> map_answer(
      std::string_view method, std::uint16_t status, const platform::json::Value& answer) const = 0;
  // The same for a method whose answer is judged against the call's input; only a
  // provider with its own extraction reads the input.
  virtual platform::Result<platform::json::Value, catalog::IntegrationError> map_answer_with_input(
      std::string_view method, std::uint16_t status, const platform::json::Value& answer,
      const platform::json::Value& input) const = 0;
  // Pointers into an answer that the caller leaves out of what it stores.
  virtual std::span<const std::string_view> stored_omissions() const = 0;
  // The method's declared result, whose rules classify its answers.
  virtual const catalog::IntegrationResult* method_result(std::string_view method) const = 0;
  // Key names of the normalised answer that win.
  virtual std::span<const std::string_view> normalized_keys() const = 0;
  // Whether an answer found nothing: the provider's own test, the method's declared
  // result, the declaration's "miss", else whether the answer is null.
  virtual bool is_miss(std::string_view method, const platform::json::Value& answer) const = 0;
  // Where a list import goes after a page: the provider's own paging, else the
  // declared "pages" read by the kind.
  virtual platform::Result<NextPage, catalog::IntegrationError> next_page(
      PagingKind kind, const PageState& state, const platform::json::Value& answer) const = 0;
  // The class of a failed call, from whatever there was of a status and an answer.
  virtual model::ErrorClass error_class(std::optional<std::uint16_t> status,
                                        const platform::json::Value* answer) const = 0;
  // Whether the declaration has removed the method (or every method, by "*").
  virtual bool is_tombstoned(std::string_view method) const = 0;
  // The provider's own error code of an error answer, a fixed text.
  virtual std::optional<std::string_view> error_code(std::uint16_t status,
                                                     const platform::json::Value& answer) const = 0;
  // The provider's own message of an error answer, a copy.
  virtual std::optional<std::string> error_message(std::uint16_t status,
                                                   const platform::json::Value& answer) const = 0;

 protected:
  ProviderIntegration() = default;
  ProviderIntegration(const ProviderIntegration&) = default;
  ProviderIntegration& operator=(const ProviderIntegration&) = default;
};

}  // namespace korvela::kit
