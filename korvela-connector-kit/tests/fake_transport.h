#pragma once

// Test support: a transport that answers with a scripted status and body, or a
// scripted error, and keeps a copy of every request it was given.

#include <optional>
#include <vector>

#include "korvela-connector-kit/src/integration/http_transport.h"

namespace korvela::kit::testing {

class FakeTransport final : public HttpTransport {
 public:
  explicit FakeTransport(std::uint16_t status = 200, platform::json::Value body = {})
      : status_(status), body_(std::move(body)) {}
  explicit FakeTransport(catalog::IntegrationError error) : error_(std::move(error)) {}

  platform::Result<ProviderResponse, catalog::IntegrationError> send(const ProviderRequest& request) override {
    sent.push_back(request);
    if (error_) return platform::fail(*error_);
    return ProviderResponse{status_, body_};
  }

  // Copies of the requests, in the order they came; wiped when they go.
  std::vector<ProviderRequest> sent;

 private:
  std::uint16_t status_ = 200;
  platform::json::Value body_;
  std::optional<catalog::IntegrationError> error_;
};

}  // namespace korvela::kit::testing
