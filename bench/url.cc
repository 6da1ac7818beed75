// Parse throughput of the URL parser on the web-platform-tests URL inputs: every
// input of urltestdata.json (those of other schemes are refused at the scheme),
// and the hosts of toascii.json as the hosts of https URLs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/reader.h"
#include "platform/url/url.h"

namespace {

using korvela::platform::url::parse;

std::string read_data(const char* name) {
  std::ifstream in(std::string(KORVELA_TESTDATA_DIR) + "/wpt-url/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string out = text.str();
  // Our JSON reader refuses the data's lone surrogates; every surrogate escape
  // becomes U+FFFD, which keeps the text readable and changes no host.
  for (std::size_t at = out.find("\\uD"); at != std::string::npos; at = out.find("\\uD", at + 1))
    if (at + 5 < out.size() && std::string_view("89ABCDEFabcdef").find(out[at + 3]) != std::string_view::npos)
      out.replace(at, 6, "\\uFFFD");
  return out;
}

std::vector<std::string> inputs(const char* name, const std::string& prefix, const std::string& suffix) {
  std::vector<std::string> out;
  auto data = korvela::platform::json::parse(read_data(name));
  if (!data.ok() || data->if_array() == nullptr) {
    std::fprintf(stderr, "cannot read %s\n", name);
    return out;
  }
  for (const auto& entry : *data->if_array()) {
    const auto* input = entry.get("input");
    if (entry.if_object() != nullptr && input != nullptr && input->if_string() != nullptr)
      out.push_back(prefix + *input->if_string() + suffix);
  }
  return out;
}

void run(benchmark::State& state, const std::vector<std::string>& urls) {
  for (auto _ : state)
    for (const std::string& url : urls) {
      auto parsed = parse(url);
      benchmark::DoNotOptimize(parsed);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * urls.size()));
}

void UrlTestData(benchmark::State& state) {
  static const std::vector<std::string> urls = inputs("urltestdata.json", "", "");
  run(state, urls);
}

void ToAsciiHosts(benchmark::State& state) {
  static const std::vector<std::string> urls = inputs("toascii.json", "https://", "/x");
  run(state, urls);
}

void PlainHttpsUrl(benchmark::State& state) {
  static const std::vector<std::string> urls = {"https://api.example.com/v1/find?x=1"};
  run(state, urls);
}

}  // namespace

BENCHMARK(UrlTestData);
BENCHMARK(ToAsciiHosts);
BENCHMARK(PlainHttpsUrl);
BENCHMARK_MAIN();
