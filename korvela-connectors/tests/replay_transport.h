#pragma once

// Test support: a transport that replays a script of answers (a status and a body,
// or an error), one per request in the order they come, and keeps a copy of every
// request it was given. A request beyond the script gets ConnectionFailed and is
// counted, so that a test can tell an operation that sent more than it should.

#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

#include "korvela-connector-kit/src/integration/http_transport.h"

namespace korvela::connectors::testing {

class ReplayTransport final : public kit::HttpTransport {
 public:
  using Reply = std::variant<kit::ProviderResponse, catalog::IntegrationError>;

  explicit ReplayTransport(std::vector<Reply> script) : script_(std::move(script)) {}

  platform::Result<kit::ProviderResponse, catalog::IntegrationError> send(const kit::ProviderRequest& request) override {
    sent.push_back(request);
    if (next_ >= script_.size()) {
      ++unscripted;
      return platform::fail(catalog::IntegrationError(catalog::IntegrationError::ConnectionFailed{}));
    }
    const Reply& reply = script_[next_++];
    if (const auto* error = std::get_if<catalog::IntegrationError>(&reply)) return platform::fail(*error);
    return std::get<kit::ProviderResponse>(reply);
  }

  // Copies of the requests, in the order they came; wiped when they go.
  std::vector<kit::ProviderRequest> sent;
  // Requests that came after the script ran out.
  std::size_t unscripted = 0;

 private:
  std::vector<Reply> script_;
  std::size_t next_ = 0;
};

}  // namespace korvela::connectors::testing
