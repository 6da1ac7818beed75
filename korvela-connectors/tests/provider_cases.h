#pragma once

// Tables of cases run through a provider as a caller reaches it: the outcomes of
// build_request and map_answer written as one text each, so that a case compares
// a compact JSON body or result, or the error, in one string. An error is written
// "! " and its BadValue text ("! q"), or "! kind N" for any other kind.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_integration.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors::testing {

// The body that build_request sends; check_input must refuse exactly what it
// refuses, with the same error.
inline std::string built_body(const kit::ProviderIntegration& provider, std::string_view method,
                              const platform::json::Value& input) {
  auto request = provider.build_request(method, input);
  auto checked = provider.check_input(method, input);
  EXPECT_EQ(checked.ok(), request.ok());
  if (!request.ok()) {
    if (!checked.ok()) {
      EXPECT_EQ(checked.error(), request.error());
    }
    return error_text(request.error());
  }
  if (!request->body) return "no body";
  return platform::json::write_compact(*request->body);
}

// The row's answer of a status-200 answer.
inline std::string mapped_answer(const kit::ProviderIntegration& provider, std::string_view method,
                                 const platform::json::Value& answer) {
  auto row = provider.map_answer(method, 200, answer);
  if (!row.ok()) return error_text(row.error());
  return platform::json::write_compact(*row);
}

// A call input, or an answer, given as JSON text, with the outcome it must give.
struct TextCase {
  std::string_view method;
  std::string_view given;
  std::string_view outcome;
};

inline void expect_bodies(const kit::ProviderIntegration& provider, std::span<const TextCase> cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.given));
    EXPECT_EQ(built_body(provider, c.method, parse(c.given)), c.outcome);
  }
}

inline void expect_answers(const kit::ProviderIntegration& provider, std::span<const TextCase> cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.given));
    EXPECT_EQ(mapped_answer(provider, c.method, parse(c.given)), c.outcome);
  }
}

}  // namespace korvela::connectors::testing
