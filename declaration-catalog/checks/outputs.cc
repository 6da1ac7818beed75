#include "declaration-catalog/checks/outputs.h"

#include <string>
#include <utility>

#include "declaration-catalog/checks/pointers.h"
#include "declaration-catalog/checks/reading.h"
#include "declaration-model/output_file.h"

namespace korvela::catalog::checks {
namespace {

// Differs from check_json_pointer only for empty text: "" and "/data" pass, while "data" fails.
Check check_pointer_or_empty(const std::string& text, std::string_view at) {
  if (text.empty()) return platform::Done{};
  auto checked = check_json_pointer(text, at);
  if (!checked) return platform::fail(std::move(checked).error());
  return platform::Done{};
}

Checked<DeclaredOutput> check_output(platform::json::Value&& value, std::string_view at) {
  auto output = read_at(model::read_output_file(std::move(value)), at);
  if (!output) return platform::fail(std::move(output).error());
  const FilePointer from_at = child_pointer(at, "from");
  if (output->from.empty()) return fail_at(from_at, message::kAtLeastOnePointer);
  for (std::size_t m = 0; m < output->from.size(); ++m) {
    if (auto checked = check_pointer_or_empty(output->from[m], child_pointer(from_at, m)); !checked) {
      return platform::fail(std::move(checked).error());
    }
  }
  const FilePointer kind_at = child_pointer(at, "kind");
  auto kind = read_at(model::read_output_kind_file(std::move(output->kind)), kind_at);
  if (!kind) return platform::fail(std::move(kind).error());
  if (kind->variant == model::OutputKindFile::Variant::join) {
    if (auto checked = check_pointer_or_empty(kind->pointer, child_pointer(kind_at, "join")); !checked) {
      return platform::fail(std::move(checked).error());
    }
  }
  DeclaredOutput declared;
  declared.kind = std::move(kind).value();
  declared.to = std::move(output->to);
  declared.from = std::move(output->from);
  return declared;
}

}  // namespace

Checked<std::vector<DeclaredOutput>> check_outputs(std::vector<platform::json::Value> values, std::string_view at) {
  std::vector<DeclaredOutput> outputs;
  outputs.reserve(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    // Each value is consumed as it is read, which is possible because the list was taken by value.
    auto output = check_output(std::move(values[k]), child_pointer(at, k));
    if (!output) return platform::fail(std::move(output).error());
    outputs.push_back(std::move(output).value());
  }
  return outputs;
}

}  // namespace korvela::catalog::checks
