#pragma once

// What a provider's operations give, written as one text a test compares: "ok", the
// compact JSON of a body or a result, or the error ("url" for BadValue "url",
// "unusable answer 7", "missing <text>", else "error kind <n>").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "declaration-catalog/integration_error.h"
#include "declaration-model/enums.h"
#include "korvela-connector-kit/src/integration/provider_integration.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/base/result.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace korvela::connectors::testing {

inline std::string error_text(const catalog::IntegrationError& error) {
  using catalog::IntegrationError;
  if (const auto* bad = error.get<IntegrationError::BadValue>()) return std::string(bad->text);
  if (const auto* missing = error.get<IntegrationError::MissingValue>()) return "missing " + std::string(missing->text);
  if (const auto* unusable = error.get<IntegrationError::UnusableAnswer>()) {
    return "unusable answer " + std::to_string(unusable->reason);
  }
  return "error kind " + std::to_string(error.kind_number());
}

inline std::string outcome(const platform::Status<catalog::IntegrationError>& status) {
  return status ? "ok" : error_text(status.error());
}

inline std::string outcome(const platform::Result<platform::json::Value, catalog::IntegrationError>& result) {
  return result ? platform::json::write_compact(*result) : error_text(result.error());
}

// The request's body, "no body" for a request without one.
inline std::string body_outcome(const platform::Result<kit::ProviderRequest, catalog::IntegrationError>& request) {
  if (!request) return error_text(request.error());
  return request->body ? platform::json::write_compact(*request->body) : "no body";
}

inline std::string url_outcome(const platform::Result<kit::ProviderRequest, catalog::IntegrationError>& request) {
  return request ? std::string(request->url.view()) : error_text(request.error());
}

// A call that check_input passes and build_request builds ("ok"), or that both
// refuse with the same first error.
inline void expect_call(const kit::ProviderIntegration& provider, std::string_view method, std::string_view input,
                        std::string_view expected) {
  const platform::json::Value value = parse(input);
  EXPECT_EQ(outcome(provider.check_input(method, value)), expected);
  auto request = provider.build_request(method, value);
  EXPECT_EQ(request ? "ok" : error_text(request.error()), expected);
}

// The same for a call whose body the hook builds: `expected` is the body sent
// (compact JSON) or the first error of both operations.
inline void expect_call_body(const kit::ProviderIntegration& provider, std::string_view method,
                             std::string_view input, std::string_view expected) {
  const platform::json::Value value = parse(input);
  const bool passes = expected.starts_with('{');
  EXPECT_EQ(outcome(provider.check_input(method, value)), passes ? "ok" : expected);
  EXPECT_EQ(body_outcome(provider.build_request(method, value)), expected);
}

// The provider's class of a failure with or without a status and an answer text.
inline model::ErrorClass error_class_of(const kit::ProviderIntegration& provider, std::optional<std::uint16_t> status,
                                        std::optional<std::string_view> answer) {
  if (!answer) return provider.error_class(status, nullptr);
  const platform::json::Value value = parse(*answer);
  return provider.error_class(status, &value);
}

}  // namespace korvela::connectors::testing
