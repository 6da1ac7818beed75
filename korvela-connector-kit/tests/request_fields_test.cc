/*
 * Checks how a call's JSON input becomes the values of a provider request. A method's declaration
 * is first turned into a list of request fields; each field's kind then decides how an input value
 * is converted, when it counts as absent and when it is an error. Further tests cover the helpers
 * for text lists, path placeholders, named inputs and whole numbers. Most tests are tables of JSON
 * text that is parsed, passed through one function and compared as compact JSON or as an error.
 */
#include "korvela-connector-kit/src/integration/request_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/tests/test_provider.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using Variant = FieldKind::Variant;

// Text that does not parse is recorded as a failure but does not stop the test; the caller goes on
// with a default Value.
Value json(std::string_view text) {
  auto value = platform::json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : Value();
}

// A converted value as compact JSON, or "nothing".
std::string shown(const std::optional<Value>& value) {
  // The bare word cannot be mistaken for a converted string, because a JSON string is written with
  // its quotes.
  return value ? platform::json::write_compact(*value) : "nothing";
}

// Method "fields": inputs a (optional), b (required), c (optional), d (required),
// e (required), and declared fields for c, e, a fixed text of no input, and one of
// every other kind, to see each kind arrive by its name.
constexpr std::string_view kFixture = R"({
  "format": 2, "provider": "fixture", "version": 1, "tier": "community",
  "base_url": "https://api.example.com", "auth": {"header": {"name": "X-Key", "prefix": ""}},
  "resend": "until_received", "name": "Fixture", "category": "enrichment", "logo": "fixture.svg",
  "methods": [
    {"id": "fields", "label": "Fields", "description": "Every kind.", "kind": "provider_action",
     "verb": "POST", "path": "/fields/{E}/{id}",
     "inputs": [
       {"key": "a", "type": "string", "description": "A"},
       {"key": "b", "type": "string", "description": "B", "required": true},
       {"key": "c", "type": "string", "description": "C"},
       {"key": "d", "type": "string", "description": "D", "required": true},
       {"key": "e", "type": "string", "description": "E", "required": true}
     ],
     "fields": [
       {"input": "c", "in": "query", "kind": "integer"},
       {"input": "e", "wire": "E", "in": "path", "kind": "id"},
       {"input": "source", "in": "body", "kind": {"fixed": "api"}},
       {"input": "n", "in": "body", "kind": "number"},
       {"input": "t", "in": "body", "kind": "text"},
       {"input": "yes", "in": "body", "kind": "bool"},
       {"input": "tags", "in": "body", "kind": "list"},
       {"input": "mode", "in": "query", "kind": {"choice": ["regular", "deepverify"]}},
       {"input": "fast", "in": "query", "kind": {"flag": "1"}},
       {"input": "open", "in": "body", "kind": {"bool_or": true}},
       {"input": "id", "in": "path", "kind": "text"}
     ]}
  ]
})";

// Eleven declared fields come first, in the order of the declaration. Inputs a, b and d have no
// declared field, so each gets an implied one: body, text, with the input's key as its wire name.
// Among these the required b and d go before a, although a is listed first. That makes 14 fields
// in all.
TEST(DeclaredRequestFields, DeclaredInFileOrderThenImpliedRequiredFirst) {
  testing::TestProvider provider(kFixture);
  auto found = find_method(provider.definition(), "fields");
  ASSERT_TRUE(found);
  const std::vector<RequestField> fields = declared_request_fields(found->method, found->declared);

  struct Expected {
    std::string_view input;
    std::string_view wire;
    model::PlaceFile place;
    Variant kind;
    bool required;
  };
  using P = model::PlaceFile;
  // Where a declaration gives no "wire", the wire name equals the input name; only e, sent as E,
  // differs.
  const Expected expected[] = {
      {"c", "c", P::query, Variant::integer, false},
      {"e", "E", P::path, Variant::id, true},  // required by its input, not by the field
      {"source", "source", P::body, Variant::fixed, false},  // names no input
      {"n", "n", P::body, Variant::number, false},
      {"t", "t", P::body, Variant::text, false},
      {"yes", "yes", P::body, Variant::bool_, false},
      {"tags", "tags", P::body, Variant::list, false},
      {"mode", "mode", P::query, Variant::choice, false},
      {"fast", "fast", P::query, Variant::flag, false},
      {"open", "open", P::body, Variant::bool_or, false},
      {"id", "id", P::path, Variant::text, false},
      {"b", "b", P::body, Variant::text, true},  // implied: required ones first
      {"d", "d", P::body, Variant::text, true},
      {"a", "a", P::body, Variant::text, false},
  };
  // Stops the test on a wrong count, because the loop and the fixed positions after it index both
  // lists.
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(std::string(expected[i].input));
    EXPECT_EQ(fields[i].input, expected[i].input);
    EXPECT_EQ(fields[i].wire, expected[i].wire);
    EXPECT_EQ(fields[i].place, expected[i].place);
    EXPECT_EQ(fields[i].kind.variant, expected[i].kind);
    EXPECT_EQ(fields[i].required, expected[i].required);
  }
  // Positions follow the table above: 2 is source, 7 is mode, 8 is fast and 9 is open. These check
  // what each kind carries besides its variant.
  EXPECT_EQ(fields[2].kind.text, "api");
  ASSERT_EQ(fields[7].kind.choices.size(), 2u);
  EXPECT_EQ(fields[7].kind.choices[1], "deepverify");
  EXPECT_EQ(fields[8].kind.text, "1");
  EXPECT_TRUE(fields[9].kind.default_value);
  // The texts are views into the declaration itself.
  EXPECT_EQ(fields[1].wire.data(), found->declared.fields[1].wire.data());
}

// Declared outside kind_of so that the texts outlive the FieldKind it returns. The order matters:
// the first entry is what an absent choice converts to.
const std::array<std::string, 2> kChoices = {"regular", "deepverify"};

// Only the kinds that carry a text or choices are filled in. A bool_or keeps the default_value
// that FieldKind starts with, which the rows for an absent value and for "maybe" show to be false.
FieldKind kind_of(Variant variant) {
  FieldKind kind;
  kind.variant = variant;
  if (variant == Variant::fixed) kind.text = "api";
  if (variant == Variant::flag) kind.text = "1";
  if (variant == Variant::choice) kind.choices = kChoices;
  return kind;
}

// Conversion never reports an error here: a value that does not fit its kind gives nothing, just
// like an absent one. Telling the two apart is left to read_declared_input. Strings are trimmed
// before they are judged, and the trimming knows Unicode blanks such as U+00A0 and U+3000, so a
// text made only of these counts as absent.
TEST(CoerceDeclaredInput, ConvertsByKind) {
  struct Case {
    Variant kind;
    std::optional<std::string_view> value;  // JSON text; none for an absent value
    std::string_view expected;              // compact JSON, or "nothing"
  };
  // Integers depend on how the number is written: 10000000000000000 is kept exactly, but 1e16 is
  // read as a double above 2^53 and gives nothing. A string may hold one sign and leading zeros,
  // so " +007 " gives 7 while "+-7" fails. For numbers, underflow gives 0.0 and overflow gives
  // nothing. A flag sends its own text "1" for true and is left out for false. A choice falls back
  // to its first entry when absent, null or empty, but a wrong word gives nothing. A bool_or turns
  // anything unreadable into its default.
  const Case cases[] = {
      {Variant::text, R"(" x ")", R"("x")"},
      {Variant::text, "\"\\u00a0\\u3000\\t\"", "nothing"},
      {Variant::text, "5", "nothing"},
      {Variant::text, "null", "nothing"},
      {Variant::text, std::nullopt, "nothing"},

      {Variant::integer, "7.0", "7"},
      {Variant::integer, "1e3", "1000"},
      {Variant::integer, R"(" +007 ")", "7"},
      {Variant::integer, R"("-0")", "0"},
      {Variant::integer, R"("7.5")", "nothing"},
      {Variant::integer, R"("+-7")", "nothing"},
      {Variant::integer, R"("- 7")", "nothing"},
      {Variant::integer, R"("0x10")", "nothing"},
      {Variant::integer, "1e16", "nothing"},
      {Variant::integer, "10000000000000000", "10000000000000000"},
      {Variant::integer, R"("-9223372036854775808")", "-9223372036854775808"},
      {Variant::integer, R"("-9223372036854775809")", "nothing"},
      {Variant::integer, R"("9223372036854775807")", "9223372036854775807"},
      {Variant::integer, R"("9223372036854775808")", "nothing"},
      {Variant::integer, "true", "nothing"},

      {Variant::number, "5", "5.0"},
      {Variant::number, R"("0.1")", "0.1"},
      {Variant::number, R"(" +.5 ")", "0.5"},
      {Variant::number, "1e16", "1e16"},
      {Variant::number, "-0", "-0.0"},
      {Variant::number, R"("-0")", "-0.0"},
      {Variant::number, "1e-400", "0.0"},
      {Variant::number, R"("1e-400")", "0.0"},
      {Variant::number, "1e400", "nothing"},
      {Variant::number, R"("1e400")", "nothing"},
      {Variant::number, R"("inf")", "nothing"},
      {Variant::number, R"("-Infinity")", "nothing"},
      {Variant::number, R"("NaN")", "nothing"},
      {Variant::number, R"("abc")", "nothing"},
      {Variant::number, R"("1e")", "nothing"},
      {Variant::number, R"("")", "nothing"},

      {Variant::bool_, "true", "true"},
      {Variant::bool_, R"(" TRUE ")", "true"},
      {Variant::bool_, R"("fAlSe")", "false"},
      {Variant::bool_, R"("yes")", "nothing"},
      {Variant::bool_, "1", "nothing"},
      {Variant::bool_, "\"\\u0130rue\"", "nothing"},  // no Unicode case folding

      {Variant::id, "42", R"("42")"},
      {Variant::id, "4.0", R"("4")"},
      {Variant::id, "4.5", "nothing"},
      {Variant::id, R"(" ab-1 ")", R"("ab-1")"},
      {Variant::id, "[1]", "nothing"},

      {Variant::list, R"(["a", 1, " ", " b "])", R"(["a","b"])"},
      {Variant::list, "[1, 2]", "nothing"},
      {Variant::list, R"("a, b,,c ")", R"(["a","b","c"])"},
      {Variant::list, R"(",,")", "nothing"},
      {Variant::list, R"("a,\"b,c\"")", R"(["a","\"b","c\""])"},  // no quoting
      {Variant::list, "5", "nothing"},

      {Variant::fixed, std::nullopt, R"("api")"},
      {Variant::fixed, "false", R"("api")"},

      {Variant::choice, std::nullopt, R"("regular")"},
      {Variant::choice, "null", R"("regular")"},
      {Variant::choice, R"("")", R"("regular")"},
      {Variant::choice, R"(" deepverify ")", R"("deepverify")"},
      {Variant::choice, R"("Deepverify")", "nothing"},
      {Variant::choice, "1", "nothing"},

      {Variant::flag, "true", R"("1")"},
      {Variant::flag, R"("true")", R"("1")"},
      {Variant::flag, "false", "nothing"},
      {Variant::flag, "1", "nothing"},
      {Variant::flag, std::nullopt, "nothing"},

      {Variant::bool_or, std::nullopt, "false"},
      {Variant::bool_or, R"("maybe")", "false"},
      {Variant::bool_or, R"("true")", "true"},
      {Variant::bool_or, "false", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value.value_or("(absent)")) + " as kind " +
                 std::to_string(static_cast<int>(c.kind)));
    // Keeps the parsed value alive in a local, since the call below gets a pointer to it. An
    // absent value becomes a null pointer, while the JSON text null becomes a pointer to a null
    // Value; the tables hold rows for both.
    const std::optional<Value> value = c.value ? std::optional<Value>(json(*c.value)) : std::nullopt;
    EXPECT_EQ(shown(coerce_declared_input(value ? &*value : nullptr, kind_of(c.kind))), c.expected);
  }
}

// The required argument decides, not the field's own flag: text is built as required, yet with
// false passed in, {"name": 5} reads as nothing. A choice fails even when it is optional if a
// value is present and matches no entry. A fixed field needs no input, so even an array will do.
TEST(ReadDeclaredInput, FailsOnlyForRequiredValuesAndChoices) {
  // Input and wire names differ for text and choice, so the expected errors show which one is
  // reported: the input name, as in "name" rather than "wire_name".
  const RequestField text{kind_of(Variant::text), "name", "wire_name", model::PlaceFile::body, true};
  const RequestField choice{kind_of(Variant::choice), "mode", "wire_mode", model::PlaceFile::query, false};
  const RequestField fixed{kind_of(Variant::fixed), "source", "source", model::PlaceFile::body, false};
  struct Case {
    const RequestField* field;
    bool required;
    std::string_view input;
    std::string_view expected;  // compact JSON, "nothing", or the error's text
    bool fails;
  };
  const Case cases[] = {
      {&text, true, R"({"name": " x "})", R"("x")", false},
      {&text, false, R"({"name": 5})", "nothing", false},
      {&text, true, R"({"name": 5})", "name", true},
      {&text, true, R"({"name": null})", "name", true},
      {&text, true, R"(["name"])", "name", true},  // no object holds no values
      {&choice, false, "{}", R"("regular")", false},
      {&choice, false, R"({"mode": "Deepverify"})", "mode", true},
      {&fixed, true, "[]", R"("api")", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    const Value input = json(c.input);
    // Compared again after the read, to show that trimming and converting work on copies and leave
    // the caller's input as it was.
    const Value before = input;
    auto read = read_declared_input(*c.field, c.required, input);
    // Must stop on a mismatch, because the branches below take the error or the value without
    // asking again.
    ASSERT_EQ(!read.ok(), c.fails);
    if (c.fails) {
      EXPECT_EQ(read.error(), IntegrationError::bad_value(c.expected));
    } else {
      EXPECT_EQ(shown(*read), c.expected);
    }
    EXPECT_EQ(input, before);
  }
}

// Splitting happens at commas, then each part is trimmed and blank parts are dropped. A list with
// no parts left is reported as nothing and not as an empty array, so ",," and "" give the same
// result.
TEST(TextLists, SplitTrimAndDropBlanks) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case from_text[] = {
      {"a, b,,c ", R"(["a","b","c"])"}, {",,", "nothing"}, {"", "nothing"},
      {" solo ", R"(["solo"])"},        {"a,\u3000,b", R"(["a","b"])"},
  };
  for (const Case& c : from_text) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(shown(text_list_from_text(c.text)), c.expected);
  }
  // Elements that are not strings are skipped, not converted and not treated as errors. Nested
  // arrays are not flattened: [["a"], "a"] gives a single "a", which comes from the outer level.
  const Case from_array[] = {
      {R"(["a", 1, " ", " b "])", R"(["a","b"])"},
      {R"([1, true, null, [], {}])", "nothing"},
      {"[]", "nothing"},
      {R"([["a"], "a"])", R"(["a"])"},
  };
  for (const Case& c : from_array) {
    SCOPED_TRACE(std::string(c.text));
    const Value array = json(c.text);
    // Dereferencing if_array needs each row above to be a JSON array.
    EXPECT_EQ(shown(text_list_from_array(*array.if_array())), c.expected);
  }
  const std::string_view texts[] = {" x ", "", " ", "y"};
  // Unlike the two functions above, this one returns the array itself, with no separate result for
  // an empty list.
  EXPECT_EQ(platform::json::write_compact(Value(collect_trimmed_texts(texts))), R"(["x","y"])");
}

// Strings lose their quotes but keep their blanks, so trimming is up to the caller. Numbers keep
// the digits they were written with: 1.50 stays 1.50 and does not become 1.5. Compact writing
// drops the space in {"a": 1}.
TEST(ValueToText, StringsAsTheyStandOthersAsCompactJson) {
  struct Case {
    std::string_view value;
    std::string_view text;
  };
  const Case cases[] = {
      {R"(" padded ")", " padded "},
      {R"({"a": 1})", R"({"a":1})"},
      {"[1, \"x\"]", R"([1,"x"])"},
      {"1.50", "1.50"},
      {"null", "null"},
      {"false", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    EXPECT_EQ(value_to_text(json(c.value)), c.text);
  }
}

// An id goes into the path as it stands, so characters that would need encoding make it fail; a
// dot is refused too. An empty id passes this step. Other kinds are turned into text and then
// percent-encoded byte by byte: the two UTF-8 bytes of é become %C3%A9, and {"a":1} becomes
// %7B%22a%22%3A1%7D. The texts "." and ".." are refused because encoding leaves dots alone and URL
// handling treats them as path steps; "..." has no such meaning.
TEST(PathPlaceholderText, IdsPassUnchangedOtherKindsAreEncoded) {
  // Differing names show that errors here carry the wire name, whereas read_declared_input reports
  // the input name.
  const RequestField id{kind_of(Variant::id), "in_id", "wire_id", model::PlaceFile::path, true};
  const RequestField text{kind_of(Variant::text), "in_text", "wire_text", model::PlaceFile::path, true};
  struct Case {
    const RequestField* field;
    std::string_view value;
    std::string_view expected;  // the text, or the error's text
    bool fails;
  };
  const Case cases[] = {
      {&id, R"("Ab_9-z")", "Ab_9-z", false},
      {&id, R"("")", "", false},
      {&id, "12", "12", false},
      {&id, R"("a.b")", "wire_id", true},
      {&id, R"("a b")", "wire_id", true},
      {&id, R"("a%2F")", "wire_id", true},
      {&id, "12.0", "wire_id", true},  // a raw number; read_declared_input makes it "12" first
      {&text, R"(" ")", "%20", false},
      {&text, R"("/")", "%2F", false},
      {&text, "\"\xc3\xa9\"", "%C3%A9", false},
      {&text, R"("...")", "...", false},
      {&text, R"(".")", "wire_text", true},
      {&text, R"("..")", "wire_text", true},
      {&text, R"({"a":1})", "%7B%22a%22%3A1%7D", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    auto text_of = path_placeholder_text(*c.field, json(c.value));
    ASSERT_EQ(!text_of.ok(), c.fails);
    if (c.fails) {
      EXPECT_EQ(text_of.error(), IntegrationError::bad_value(c.expected));
    } else {
      EXPECT_EQ(*text_of, c.expected);
    }
  }
}

// The two readers treat bad input differently. The text reader fails and names the key when the
// value is missing, blank or not a string. The bool reader has no error: it takes a JSON bool or
// the words true and false in any case, trimmed, and otherwise gives no value. Keys match exactly,
// so "K" does not answer for "k".
TEST(NamedInputs, RequiredTextAndOptionalBool) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> text;  // none: fails naming "k"
    std::optional<bool> flag;
  };
  const Case cases[] = {
      {R"({"k": " word "})", "word", std::nullopt},
      {R"({"k": " FALSE "})", "FALSE", false},
      {R"({"k": "True"})", "True", true},
      {R"({"k": "no"})", "no", std::nullopt},
      {R"({"k": true})", std::nullopt, true},
      {R"({"k": " "})", std::nullopt, std::nullopt},
      {R"({"k": ""})", std::nullopt, std::nullopt},
      {R"({"k": 0})", std::nullopt, std::nullopt},
      {R"({"k": null})", std::nullopt, std::nullopt},
      {R"({"k": ["true"]})", std::nullopt, std::nullopt},
      {R"({"K": "true"})", std::nullopt, std::nullopt},
      {R"(["k", "true"])", std::nullopt, std::nullopt},
      {R"("true")", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    const Value input = json(c.input);
    auto text = required_text_input(input, "k");
    if (c.text) {
      ASSERT_TRUE(text.ok());
      EXPECT_EQ(*text, *c.text);
      // A view into the call input itself.
      const std::string& held = *input.get("k")->if_string();
      // For " word " the view starts one byte into the held string. The strict upper bound works
      // because an accepted text is never empty. The view is valid only as long as the input is.
      EXPECT_TRUE(text->data() >= held.data() && text->data() < held.data() + held.size());
    } else {
      ASSERT_FALSE(text.ok());
      EXPECT_EQ(text.error(), IntegrationError::bad_value("k"));
    }
    // Checked whatever the text reader said: {"k": true} fails as text and still gives true here.
    EXPECT_EQ(optional_bool_input(input, "k"), c.flag);
  }
}

// Accepts a number by its value and its notation. Written as an integer, it may span the whole
// int64 range; written with a fraction or an exponent, it goes through a double and is accepted
// only up to 2^53, where whole numbers are still exact.
TEST(IntegralNumber, TakesWholeNumbersOnly) {
  // The text is 404 characters long and its value is 1e395, beyond what a double can hold. The
  // table keeps a view of it, so it has to outlive the loop.
  const std::string huge_mantissa = "1" + std::string(400, '0') + "e-5";
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> expected;
  };
  // The limit itself is accepted: 9007199254740992.0 passes and 9007199254740994.0 does not, while
  // 9007199254740993 passes because it never becomes a double. 1e-400 underflows to zero and so
  // counts as the whole number 0.
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"4.0", 4},
      {"1e3", 1000},
      {"-0", 0},
      {"-0.0", 0},
      {"9223372036854775807", 9223372036854775807},
      {"-9223372036854775808", INT64_MIN},
      {"9007199254740992.0", 9007199254740992},
      {"9007199254740993", 9007199254740993},   // an integer as written
      {"9007199254740994.0", std::nullopt},  // past 2^53 as a double
      {"9223372036854775808", std::nullopt},
      {"4.5", std::nullopt},
      {"1e20", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1e-400", 0},
      {"1e999999999999999999999", std::nullopt},
      {huge_mantissa, std::nullopt},  // 1e395, however negative its exponent
  };
  for (const Case& c : cases) {
    // Cuts the trace to 40 characters so that the huge mantissa does not flood the output.
    SCOPED_TRACE(std::string(c.text.substr(0, 40)));
    auto value = platform::json::parse(c.text);
    // Even the number with an absurdly large exponent has to parse; refusing it is the job of
    // integral_number, not of the reader.
    ASSERT_TRUE(value.ok());
    ASSERT_TRUE(value->is_number());
    EXPECT_EQ(integral_number(*value->if_number()), c.expected);
  }
}

}  // namespace
}  // namespace korvela::kit
