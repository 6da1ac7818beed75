// Any text as an AI answer column's output schema, and any text after the first
// zero byte as the model's answer. Reading never fails other than with a fault
// at "schema"; a schema it accepts is canonical, so checking it again changes
// nothing; checking an answer, against that schema or against the raw value,
// fails only with a fault at "answer".

#include <cstddef>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "fuzz/fuzz_check.h"
#include "korvela-model/src/model/output_schema.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace {

using korvela::catalog::IntegrationError;

bool is_fault_at(const IntegrationError& error, std::string_view field) {
  const auto* fault = error.get<IntegrationError::FieldError>();
  return fault && fault->field == field && !fault->message.empty();
}

void check_answer_against(const korvela::platform::json::Value& schema, const korvela::platform::json::Value& answer) {
  auto checked = korvela::model::output_schema::check_answer(schema, answer, "");
  FUZZ_CHECK(checked.ok() || is_fault_at(checked.error(), "answer"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela;
  namespace output_schema = model::output_schema;
  const std::string_view text = fuzz::as_text(data, size);
  const std::size_t split = text.find('\0');
  const std::string_view schema_text = text.substr(0, split);

  platform::json::Object input;
  input.set("schema", platform::json::Value(std::string(schema_text)));
  auto schema = output_schema::read_schema_input(platform::json::Value(std::move(input)));
  FUZZ_CHECK(schema.ok() || is_fault_at(schema.error(), "schema"));

  if (schema.ok() && *schema) {
    const platform::json::Value& canonical = **schema;
    FUZZ_CHECK(canonical.is_object());
    // The keys the check fills in are not measured, so a result may pass the size.
    if (platform::json::write_compact(canonical).size() <= output_schema::kMaxSchemaBytes) {
      auto again = output_schema::check_limits(canonical);
      FUZZ_CHECK(again.ok() && *again == canonical);
    }
  }

  if (split == std::string_view::npos) return 0;
  auto answer = platform::json::parse(text.substr(split + 1));
  if (!answer.ok()) return 0;
  if (schema.ok() && *schema) check_answer_against(**schema, *answer);
  if (auto raw = platform::json::parse(schema_text); raw.ok()) check_answer_against(*raw, *answer);
  return 0;
}
