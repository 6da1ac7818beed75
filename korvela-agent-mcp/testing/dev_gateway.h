#pragma once
// The development gateway's answers: any bootstrap code is exchanged for a fresh
// token, and the tools are a few samples over one table of made-up leads. Served
// by korvela-dev-gateway (scripts/demo) and by the test of the demo's exchange.
#include <string>

#include "korvela-agent-mcp/testing/fake_gateway.h"

namespace korvela::agent::testing {

class DevGateway {
 public:
  Reply answer(const Request& request);

 private:
  unsigned issued_ = 0;
  std::string token_;
};

}  // namespace korvela::agent::testing
