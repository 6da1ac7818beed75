// Any JSON value through every kind of declared request field.
//
// - Converting never crashes, and converting does not change the value.
// - For every kind but flag (whose text for true need not read as true), what a
//   conversion gives, converted again by the same kind, gives itself.
// - An integer result is a JSON number that fits a signed 64-bit integer; an id
//   result is a JSON string.
// - path_placeholder_text, of the value and of every conversion, never gives a
//   text that holds "/" or that is "." or "..".

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "platform/json/reader.h"

namespace korvela::fuzz {
namespace {

using kit::FieldKind;
using kit::RequestField;
using platform::json::Value;
using Variant = FieldKind::Variant;

const std::array<std::string, 3> kChoices = {"regular", "deepverify", "a b"};

constexpr Variant kVariants[] = {Variant::text, Variant::integer, Variant::number, Variant::bool_,
                                 Variant::id,   Variant::list,    Variant::fixed,  Variant::choice,
                                 Variant::flag, Variant::bool_or};

FieldKind kind_of(Variant variant) {
  FieldKind kind;
  kind.variant = variant;
  if (variant == Variant::fixed) kind.text = "fixed text";
  if (variant == Variant::flag) kind.text = "1";
  if (variant == Variant::choice) kind.choices = kChoices;
  kind.default_value = true;
  return kind;
}

void check_placeholder(const RequestField& field, const Value& value) {
  auto text = kit::path_placeholder_text(field, value);
  if (!text) {
    FUZZ_CHECK(text.error() == catalog::IntegrationError::bad_value(field.wire));
    return;
  }
  FUZZ_CHECK(text->find('/') == std::string::npos);
  FUZZ_CHECK(*text != "." && *text != "..");
}

void check_kind(Variant variant, const Value* value) {
  const FieldKind kind = kind_of(variant);
  const std::optional<Value> once = kit::coerce_declared_input(value, kind);
  const RequestField path_field{kind, "input", "wire", model::PlaceFile::path, true};
  if (value != nullptr) check_placeholder(path_field, *value);
  if (!once) return;
  check_placeholder(path_field, *once);
  if (variant == Variant::integer) {
    FUZZ_CHECK(once->is_number() && once->if_number()->as_i64().has_value());
  }
  if (variant == Variant::id) FUZZ_CHECK(once->is_string());
  if (variant != Variant::flag) FUZZ_CHECK(kit::coerce_declared_input(&*once, kind) == once);
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela::fuzz;
  auto value = korvela::platform::json::parse(as_text(data, size));
  if (!value) return 0;
  const Value before = *value;
  for (Variant variant : kVariants) {
    check_kind(variant, &*value);
    check_kind(variant, nullptr);
  }
  FUZZ_CHECK(*value == before);
  return 0;
}
