// The conformance tests. Two modes help the author of a case file:
//   --print <provider>      the provider's case file with every expectation replaced by
//                           what the provider gives, a case a line. It shows what the code
//                           does; expectations are written from the provider's own
//                           documentation and declaration, never copied from it.
//   --write-seeds <folder>  the seeds of fuzz_provider_calls (fuzz/corpus/fuzz_provider_calls/):
//                           every case's call input with each of its answers and pages, each
//                           seed once, none over 4 KiB (the fuzzer grows its inputs from them).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connectors/tests/conformance_runner.h"
#include "platform/json/writer.h"

namespace korvela::connectors::conformance {
namespace {

using platform::json::Array;
using platform::json::Value;
using platform::json::write_compact;

// The file written with each element of its lists on a line of its own.
void print_file(const Value& file) {
  std::string text = "{";
  bool first_member = true;
  for (const platform::json::Member& member : *file.if_object()) {
    text += first_member ? "" : ",";
    first_member = false;
    text += "\n" + platform::json::write_string(member.key) + ": ";
    const Array* list = member.value.if_array();
    if (list == nullptr) {
      text += write_compact(member.value);
      continue;
    }
    text += "[";
    for (std::size_t i = 0; i < list->size(); ++i) text += (i == 0 ? "\n" : ",\n") + write_compact((*list)[i]);
    text += "\n]";
  }
  text += "\n}\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int print(std::string_view provider) {
  auto file = read_case_file(provider);
  if (!file) {
    std::fprintf(stderr, "%s\n", file.error().c_str());
    return 1;
  }
  print_file(run_case_file(*file).actual);
  return 0;
}

// A seed: the provider's place in the registry, the method's place among its
// methods, the status (two bytes, high first), the call input's text, a zero byte,
// the answer's text.
std::string seed(std::uint8_t provider, std::uint8_t method, std::uint16_t status, const Value& input,
                 const Value& answer) {
  std::string bytes{static_cast<char>(provider), static_cast<char>(method), static_cast<char>(status >> 8),
                    static_cast<char>(status & 0xFF)};
  bytes += write_compact(input);
  bytes.push_back('\0');
  bytes += write_compact(answer);
  return bytes;
}

constexpr std::size_t kLargestSeed = 4096;

std::vector<std::string> seeds_of(std::uint8_t provider, const kit::ProviderIntegration& integration,
                                  const Value& file) {
  std::vector<std::string> seeds;
  const std::vector<std::string_view> methods = integration.method_ids();
  const Value* cases = file.get("cases");
  if (cases == nullptr || !cases->is_array()) return seeds;
  for (const Value& spec : *cases->if_array()) {
    const Value* method = spec.get("method");
    const Value* input = spec.get("input");
    if (method == nullptr || input == nullptr) continue;
    std::uint8_t place = 0;
    while (place < methods.size() && methods[place] != *method->if_string()) ++place;
    seeds.push_back(seed(provider, place, 200, *input, Value()));
    if (const Value* answers = spec.get("answers"); answers != nullptr && answers->is_array()) {
      for (const Value& answer : *answers->if_array()) {
        const Value* status = answer.get("status");
        const Value* body = answer.get("body");
        if (status == nullptr || body == nullptr || !status->is_number()) continue;
        const auto number = status->if_number()->as_u64().value_or(200);
        seeds.push_back(seed(provider, place, static_cast<std::uint16_t>(number), *input, *body));
      }
    }
    if (const Value* pages = spec.get("pages"); pages != nullptr && pages->is_array()) {
      for (const Value& step : *pages->if_array()) {
        if (const Value* answer = step.get("answer")) seeds.push_back(seed(provider, place, 200, *input, *answer));
      }
    }
  }
  return seeds;
}

int write_seeds(const std::string& folder) {
  const kit::ProviderRegistry& registry = conformance_registry();
  for (std::size_t p = 0; p < registry.entries.size(); ++p) {
    const std::string provider(registry.entries[p].id);
    auto file = read_case_file(provider);
    if (!file) continue;
    std::set<std::string> written;
    for (const std::string& seed : seeds_of(static_cast<std::uint8_t>(p), *registry.entries[p].provider, *file)) {
      if (seed.size() > kLargestSeed || !written.insert(seed).second) continue;
      std::ofstream out(folder + "/" + provider + "_" + std::to_string(written.size()), std::ios::binary);
      out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
      if (!out) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace
}  // namespace korvela::connectors::conformance

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  using korvela::connectors::conformance::print;
  using korvela::connectors::conformance::write_seeds;
  if (argc == 3 && std::string_view(argv[1]) == "--print") return print(argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "--write-seeds") return write_seeds(argv[2]);
  return RUN_ALL_TESTS();
}
