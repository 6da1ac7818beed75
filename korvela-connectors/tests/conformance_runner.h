#pragma once

// The provider conformance net: case files of recorded-style calls and answers,
// one per provider (korvela-connectors/tests/conformance/<provider>.json), run
// through each provider's ProviderIntegration exactly as a caller would, from the
// registry built with the base URL below after the catalog is loaded.
//
// A case file:
//   {"provider": "bounceban",
//    "cases": [{"name", "method", "input",
//               "instance_url" or "credential" (the input prepared with it first; "prepared"),
//               "check" (check_input, and check_call unless "check_call" is given),
//               "request" (build_request),
//               "answers": [{"name", "status", "body", "map", "map_with_input" (default: "map"),
//                            "miss" (of the mapped answer), "error_class", "error_code",
//                            "error_message" (all three required from status 400)}],
//               "page_kind" (default: the method's declared paging),
//               "pages": [{"state" (default: the previous "next", first page 1), "answer", "next"}]}],
//    "errors": [{"name", "status" (or null), "body" (absent: no answer), "class", "code", "message"}],
//    "connection_tests": [{"name", "credential", "script": [answers or errors], "sent", "outcome"}],
//    "connection_reads": [{"name", "text", "outcome"}]}
// Outcomes are written as conformance_outcomes.h shows. A credential written as
// JSON is passed as its compact text.
//
// Besides its expectations, every case is held to the rules that hold for every
// provider: check_call equals check_input (but for an instance-URL provider);
// preparing the input with the marker credential, or with a connection, gives a
// copy of it or check_call's error (for a provider that reads neither); no error,
// prepared input, request or mapped answer holds the marker; a built request
// carries no time-out and none of the method's authentication. A file must name
// every method of its provider and walk a page chain for every method that pages.

#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::conformance {

inline constexpr std::string_view kBaseUrl = "https://provider.test";
// The credential every case runs with; nothing a case gets back may hold it.
inline constexpr std::string_view kMarkerCredential = "mk-conformance-credential-7d41";

// The registry of every case: the catalog loaded once, each provider with kBaseUrl.
const kit::ProviderRegistry& conformance_registry();

struct FileRun {
  // Each "<provider> / <case>: <what>: <first difference>", in the order found.
  std::vector<std::string> failures;
  // The file with every expectation replaced by what the provider gave.
  platform::json::Value actual;
};

FileRun run_case_file(const platform::json::Value& file);

// The providers that have a case file in the source tree, in name order.
std::vector<std::string> case_file_providers();
// A provider's case file, read and parsed; the reason when it cannot be.
platform::Result<platform::json::Value, std::string> read_case_file(std::string_view provider);

}  // namespace korvela::connectors::conformance
