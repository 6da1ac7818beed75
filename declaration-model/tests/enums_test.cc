/*
 * Checks how the declaration enums are read from JSON, which names they carry and in what order,
 * and how positions turn back into values. Unit enums go through one helper that walks their whole
 * name list. Variants that may carry data are checked through tables that pair a JSON text with
 * either the expected value or the exact failure message, and expect_readings parses, reads and
 * compares each row. Two further tests cover host matching and the position that stands for no
 * error class. The tests share no mutable state, so they do not depend on the order in which they
 * run.
 */
#include "declaration-model/enums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration-model/tests/read_cases.h"

namespace korvela::model {
namespace {

namespace json = platform::json;

// The written names in position order, read back name by name.
template <class E, class Read>
void expect_unit_variants(Read read, std::vector<std::string_view> names) {
  // The list is copied into a vector because the expected names come as one, and a single
  // comparison then covers length, order and spelling.
  const auto listed = variant_names<E>();
  // This has to stop the helper before the loop, which uses i as the position in both lists and
  // would mean nothing if they differed. An ASSERT returns from this helper only, so a wrong Tier
  // list still lets the calls for the other enums run.
  ASSERT_EQ(std::vector<std::string_view>(listed.begin(), listed.end()), names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // Each name is followed through every conversion. For Verb and i = 2, PUT must read to a value
    // whose position is 2 and whose name is PUT, and from_position(2) must give that same value
    // back.
    auto read_value = read(json::Value(names[i]));
    ASSERT_TRUE(read_value.ok()) << read_value.error().message;
    EXPECT_EQ(position(*read_value), i);
    EXPECT_EQ(name_of(*read_value), names[i]);
    // from_position gives an optional. An empty one is unequal to any value, so a missing position
    // fails the comparison without being dereferenced.
    EXPECT_EQ(from_position<E>(static_cast<std::uint8_t>(i)), *read_value);
  }
  // One past the end must give no value: for Tier that is position 3, after the valid 0 to 2.
  // Positions are cast to one byte, so a list of 256 names would wrap to 0 here; the longest list
  // below has 15.
  EXPECT_EQ(from_position<E>(static_cast<std::uint8_t>(names.size())), std::nullopt);
}

// Order counts as much as spelling, because it fixes the position of each value: a variant put in
// the middle moves all those after it. Adding, renaming or moving a variant means changing its
// list here too.
TEST(DeclarationEnums, UnitEnumsHoldTheirVariantsInOrder) {
  expect_unit_variants<Tier>(read_tier, {"community", "vendor_verified", "official"});
  expect_unit_variants<Verb>(read_verb, {"GET", "POST", "PUT", "PATCH", "DELETE"});
  expect_unit_variants<Resend>(read_resend, {"never", "until_received"});
  expect_unit_variants<CredentialFile>(read_credential_file,
                                       {"api_key", "instance_url_token", "instance_url_key_secret", "fields"});
  expect_unit_variants<PlaceFile>(read_place_file, {"body", "query", "path"});
  expect_unit_variants<AcceptsFile>(read_accepts_file, {"field_or_value", "value_only", "template"});
  expect_unit_variants<InputType>(read_input_type, {"string", "email", "domain", "url", "integer", "number",
                                                    "boolean", "enum", "array", "object", "template",
                                                    "output_schema"});
  expect_unit_variants<MethodKind>(read_method_kind, {"row_enrich", "row_action", "list_import", "provider_action"});
  expect_unit_variants<PaginationKind>(read_pagination_kind, {"none", "cursor", "page", "offset"});
  expect_unit_variants<Capability>(read_capability, {"email_finder", "email_validation", "phone_finder", "record",
                                                     "action", "list_import"});
  expect_unit_variants<OutcomeClass>(read_outcome_class,
                                     {"valid", "catch_all", "unknown", "not_found", "invalid", "error", "found",
                                      "created", "updated", "removed", "accepted", "already_exists", "rejected"});
  expect_unit_variants<ErrorClass>(read_error_class,
                                   {"auth_failed", "forbidden", "payment_required", "invalid_input", "rate_limited",
                                    "provider_unavailable", "provider_error", "provider_circuit_open",
                                    "provider_response_lost", "response_too_large", "stopped", "no_credits",
                                    "credential_unavailable", "answer_mismatch", "internal"});
}

// These enums sit inside structs that also hold payloads, and the unit helper does not fit them:
// it reads every name as a bare string, which is refused for a variant with data such as equals.
// Only the name lists are compared here; the tables further down cover the reading.
TEST(DeclarationEnums, EnumsWithDataNameTheirVariantsInOrder) {
  auto names = [](auto span) { return std::vector<std::string_view>(span.begin(), span.end()); };
  EXPECT_EQ(names(variant_names<ConnectionKindFile::Variant>()), (std::vector<std::string_view>{"text", "secret", "url"}));
  EXPECT_EQ(names(variant_names<InputKindFile::Variant>()),
            (std::vector<std::string_view>{"text", "integer", "number", "bool", "id", "list", "fixed", "choice", "flag",
                                           "bool_or"}));
  EXPECT_EQ(names(variant_names<OutputKindFile::Variant>()),
            (std::vector<std::string_view>{"text", "number", "bool", "array", "id", "any", "join", "bool_text"}));
  EXPECT_EQ(names(variant_names<TestFile::Variant>()),
            (std::vector<std::string_view>{"equals", "is", "blank", "present", "filled", "zero", "any"}));
}

// A variant without data has two written forms, so "never" and {"never":null} give the same value.
// Null is the payload that stands for no data; 1, true, "x", [] and {} are refused with their own
// type in the message. Names match byte for byte, so a capital letter or a leading space already
// makes an unknown variant.
TEST(DeclarationEnums, UnitVariantsTakeANameOrAOneMemberObject) {
  const ReadCase<Resend> cases[] = {
      {R"("never")", Resend::never},
      {R"({"never":null})", Resend::never},
      {R"({"until_received":null})", Resend::until_received},
      {R"({"never":1})", {}, "invalid type: number, expected unit"},
      {R"({"never":true})", {}, "invalid type: boolean `true`, expected unit"},
      {R"({"never":"x"})", {}, "invalid type: string \"x\", expected unit"},
      {R"({"never":[]})", {}, "invalid type: sequence, expected unit"},
      {R"({"never":{}})", {}, "invalid type: map, expected unit"},
      // The map's size is judged before any name, the name before the payload.
      {R"({})", {}, "invalid value: map, expected map with a single key"},
      {R"({"never":null,"until_received":null})", {}, "invalid value: map, expected map with a single key"},
      {R"({"sometimes":1})", {}, "unknown variant `sometimes`, expected `never` or `until_received`"},
      {R"("sometimes")", {}, "unknown variant `sometimes`, expected `never` or `until_received`"},
      {R"("Never")", {}, "unknown variant `Never`, expected `never` or `until_received`"},
      {R"(" never")", {}, "unknown variant ` never`, expected `never` or `until_received`"},
      {R"(1)", {}, "invalid type: number, expected string or map"},
      {R"(false)", {}, "invalid type: boolean `false`, expected string or map"},
      {R"(["never"])", {}, "invalid type: sequence, expected string or map"},
      {R"(null)", {}, "invalid type: null, expected string or map"},
  };
  // The type is spelled out because a span parameter cannot be deduced from an array. With Resend
  // given, the table converts to the span and only the reader's type is deduced.
  expect_readings<Resend>(cases, read_resend);

  // Verbs are written in capitals, so "get" is refused although the enumerator is Verb::get. Five
  // names give the longer "one of" list in the message, where the two names of Resend are joined
  // by "or".
  const ReadCase<Verb> verbs[] = {
      {R"("GET")", Verb::get},
      {R"("DELETE")", Verb::delete_},
      {R"("get")", {}, "unknown variant `get`, expected one of `GET`, `POST`, `PUT`, `PATCH`, `DELETE`"},
  };
  expect_readings<Verb>(verbs, read_verb);
}

TEST(DeclarationEnums, TestFileReadsNewtypeAndUnitVariants) {
  // One struct holds all variants: equals fills text, is fills value, and the rest fill neither,
  // so the whole-struct comparison also catches a payload stored in the wrong member. Payloads are
  // not converted: the string "false" is no boolean and 1 is no string. A variant with data cannot
  // be written as a bare name, while one without data refuses any payload but null, as present
  // does with true.
  const ReadCase<TestFile> cases[] = {
      {R"({"equals":"valid"})", TestFile{.variant = TestFile::Variant::equals, .text = "valid"}},
      {R"({"equals":""})", TestFile{.variant = TestFile::Variant::equals, .text = ""}},
      {R"({"is":false})", TestFile{.variant = TestFile::Variant::is, .value = false}},
      {R"({"is":true})", TestFile{.variant = TestFile::Variant::is, .value = true}},
      {R"("blank")", TestFile{.variant = TestFile::Variant::blank}},
      {R"({"zero":null})", TestFile{.variant = TestFile::Variant::zero}},
      {R"("any")", TestFile{.variant = TestFile::Variant::any}},
      {R"("equals")", {}, "invalid type: unit variant, expected newtype variant"},
      {R"({"equals":null})", {}, "invalid type: null, expected a string"},
      {R"({"equals":1})", {}, "invalid type: number, expected a string"},
      {R"({"is":"false"})", {}, "invalid type: string \"false\", expected a boolean"},
      {R"({"present":true})", {}, "invalid type: boolean `true`, expected unit"},
      {R"("Any")", {},
       "unknown variant `Any`, expected one of `equals`, `is`, `blank`, `present`, `filled`, `zero`, `any`"},
  };
  expect_readings<TestFile>(cases, read_test_file);
}

TEST(DeclarationEnums, InputKindFileReadsItsPayloads) {
  using V = InputKindFile::Variant;
  // A choice list keeps its order and its repeats, so ["a","b","a"] stays three entries long, and
  // an empty list is accepted. The value under fixed must be text: "25" is read, the number 25 is
  // not. A single wrong element, such as the 1 in ["a",1], fails the whole value with that
  // element's message.
  const ReadCase<InputKindFile> cases[] = {
      {R"("bool")", InputKindFile{.variant = V::bool_}},
      {R"("list")", InputKindFile{.variant = V::list}},
      {R"({"fixed":"25"})", InputKindFile{.variant = V::fixed, .text = "25"}},
      {R"({"flag":"true"})", InputKindFile{.variant = V::flag, .text = "true"}},
      {R"({"choice":["a","b","a"]})", InputKindFile{.variant = V::choice, .choices = {"a", "b", "a"}}},
      {R"({"choice":[]})", InputKindFile{.variant = V::choice}},
      {R"({"bool_or":true})", InputKindFile{.variant = V::bool_or, .default_value = true}},
      {R"("fixed")", {}, "invalid type: unit variant, expected newtype variant"},
      {R"({"fixed":25})", {}, "invalid type: number, expected a string"},
      {R"({"choice":"a"})", {}, "invalid type: string \"a\", expected a sequence"},
      {R"({"choice":["a",1]})", {}, "invalid type: number, expected a string"},
      {R"({"bool_or":null})", {}, "invalid type: null, expected a boolean"},
      {R"("boolean")", {},
       "unknown variant `boolean`, expected one of `text`, `integer`, `number`, `bool`, `id`, `list`, `fixed`, "
       "`choice`, `flag`, `bool_or`"},
  };
  expect_readings<InputKindFile>(cases, read_input_kind_file);
}

TEST(DeclarationEnums, OutputKindFileReadsJoinAndTheBoolTextTuple) {
  using V = OutputKindFile::Variant;
  // bool_text takes exactly two strings, kept in written order. The messages differ by how the
  // payload fails: one element reports length 1, three report length 3, and an empty array is
  // reported as null against the full variant name. A payload that is no array, including null
  // itself, gets the shorter "tuple variant" wording. join takes one string, which may be empty.
  const ReadCase<OutputKindFile> cases[] = {
      {R"("any")", OutputKindFile{.variant = V::any}},
      {R"({"id":null})", OutputKindFile{.variant = V::id}},
      {R"({"join":"/name"})", OutputKindFile{.variant = V::join, .pointer = "/name"}},
      {R"({"join":""})", OutputKindFile{.variant = V::join, .pointer = ""}},
      {R"({"bool_text":["valid","invalid"]})",
       OutputKindFile{.variant = V::bool_text, .bool_text = {"valid", "invalid"}}},
      {R"({"bool_text":["valid"]})", {},
       "invalid length 1, expected tuple variant OutputKindFile::BoolText with 2 elements"},
      {R"({"bool_text":[]})", {}, "invalid type: null, expected tuple variant OutputKindFile::BoolText"},
      {R"({"bool_text":["a","b","c"]})", {}, "invalid length 3, expected fewer elements in array"},
      {R"({"bool_text":["a",true]})", {}, "invalid type: boolean `true`, expected a string"},
      {R"({"bool_text":{"a":"b"}})", {}, "invalid type: map, expected tuple variant"},
      {R"({"bool_text":"yes"})", {}, "invalid type: string \"yes\", expected tuple variant"},
      {R"({"bool_text":null})", {}, "invalid type: null, expected tuple variant"},
      {R"("bool_text")", {}, "invalid type: unit variant, expected tuple variant"},
      {R"("join")", {}, "invalid type: unit variant, expected newtype variant"},
  };
  expect_readings<OutputKindFile>(cases, read_output_kind_file);
}

TEST(DeclarationEnums, ConnectionKindFileReadsUrlHostPatterns) {
  using V = ConnectionKindFile::Variant;
  // The url variant must come with its list, even an empty one: {"url":[]} is read, the bare name
  // is not. A single pattern has to be wrapped in an array as well. text carries no data, so even
  // an empty map under it is refused.
  const ReadCase<ConnectionKindFile> cases[] = {
      {R"("secret")", ConnectionKindFile{.variant = V::secret}},
      {R"({"url":[]})", ConnectionKindFile{.variant = V::url}},
      {R"({"url":["*.example.com","api.example.org"]})",
       ConnectionKindFile{.variant = V::url, .hosts = {"*.example.com", "api.example.org"}}},
      {R"("url")", {}, "invalid type: unit variant, expected newtype variant"},
      {R"({"url":"*.example.com"})", {}, "invalid type: string \"*.example.com\", expected a sequence"},
      {R"({"text":{}})", {}, "invalid type: map, expected unit"},
  };
  expect_readings<ConnectionKindFile>(cases, read_connection_kind_file);
}

// A pattern with a leading star matches hosts that end with the rest of it and have at least one
// character more. For *.example.com the rest is .example.com, so a.example.com passes while
// example.com and .example.com do not. The dot matters: *example.com also takes aexample.com.
// Without a star the host must be equal, including letter case.
TEST(DeclarationEnums, HostPatternsMatchLongerSuffixesOrExactHosts) {
  struct Case {
    std::vector<std::string> patterns;
    std::string_view host;
    bool allowed;
  };
  // An empty pattern list allows the host it is asked about. Once there are patterns, one match is
  // enough: x.example.com fails the first of two patterns and passes by the second.
  const Case cases[] = {
      {{}, "anything.example", true},
      {{"*.example.com"}, "a.example.com", true},
      {{"*.example.com"}, "a.b.example.com", true},
      {{"*.example.com"}, "example.com", false},
      {{"*.example.com"}, ".example.com", false},
      {{"*.example.com"}, "a.example.com.evil.test", false},
      {{"*.example.com"}, "aexample.com", false},
      {{"*example.com"}, "aexample.com", true},
      {{"*"}, "x", true},
      {{"api.example.org"}, "api.example.org", true},
      {{"api.example.org"}, "eu.api.example.org", false},
      {{"api.example.org"}, "API.example.org", false},
      {{"api.example.org", "*.example.com"}, "x.example.com", true},
      {{"api.example.org", "*.example.com"}, "example.org", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host));
    // The struct is built directly, without going through JSON, so a failure here points at
    // allows_host and not at the reader.
    const ConnectionKindFile kind{.variant = ConnectionKindFile::Variant::url, .hosts = c.patterns};
    EXPECT_EQ(kind.allows_host(c.host), c.allowed);
  }
}

// In JSON an error class is written as its name; as a byte it is its position. The 15 classes take
// 0 to 14, which leaves 15 free for the absence of a class.
TEST(DeclarationEnums, ErrorClassesTravelAsBytes) {
  EXPECT_EQ(error_class_to_json(ErrorClass::internal), json::Value("internal"));
  EXPECT_EQ(error_class_to_json(ErrorClass::auth_failed), json::Value("auth_failed"));
  // Pinning the last position makes a class added, removed or moved before internal show up here,
  // as that shifts internal away from 14.
  EXPECT_EQ(position(ErrorClass::internal), 14);
  // The byte after the last class stands for "no class".
  EXPECT_EQ(kNoErrorClass, 15);
  // The reserved byte must not turn into a class. A sixteenth class would take position 15 and
  // collide with it, so kNoErrorClass has to move along with the list.
  EXPECT_EQ(from_position<ErrorClass>(kNoErrorClass), std::nullopt);
}

}  // namespace
}  // namespace korvela::model
