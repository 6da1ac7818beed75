#pragma once

// The caller's sender of provider requests, and what it gives back: the boundary
// between the runtime and whoever drives it. The runtime sends nothing by itself;
// the one request it sends, a connection test's, goes through the transport the
// caller lends for that call, and is wiped as soon as `send` returns.
//
// The outbound URL guard checks text only, so a sender must do what it cannot:
// refuse, with is_non_public_address, the address it actually connects to (after
// every redirect as well, since a domain may resolve to any address), verify TLS,
// and carry no authorisation (headers, query parameters) across to another origin
// on a redirect.
//
//   auto answer = transport.send(request);  // a ProviderResponse or an IntegrationError, passed on

#include <cstdint>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::kit {

// The answer to a request: its HTTP status and its body as the transport decoded
// it. Owned by whoever receives it.
struct ProviderResponse {
  std::uint16_t status = 0;
  platform::json::Value body;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;

  // Sends the request, lent read-only for the call, and waits for the answer. The
  // transport keeps no part of the request once it returns (it may hold a
  // credential). An error is whatever the transport makes of a failed exchange;
  // the runtime passes it on unchanged.
  virtual platform::Result<ProviderResponse, catalog::IntegrationError> send(const ProviderRequest& request) = 0;

 protected:
  HttpTransport() = default;
  HttpTransport(const HttpTransport&) = default;
  HttpTransport& operator=(const HttpTransport&) = default;
};

}  // namespace korvela::kit
