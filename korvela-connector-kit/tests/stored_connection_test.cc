// The stored connection record and the older stored credential: their reading
// forms, the writing form byte for byte, and the record's checks of version and
// provider.
#include "korvela-connector-kit/src/integration/stored_connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::secret::SecretString;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the values into plain strings so that they can be compared as a list. The pairs keep the
// iteration order of the fields, so a comparison checks order as well as content.
Pairs pairs_of(const ConnectionFields& fields) {
  Pairs pairs;
  for (const auto& [name, value] : fields) pairs.emplace_back(name, std::string(value.view()));
  return pairs;
}

// A record of emailbison whose one field value pads the text to `size` bytes.
constexpr std::string_view kPaddedHead = R"({"v":2,"provider":"emailbison","fields":{"api_token":")";
constexpr std::string_view kPaddedTail = R"("}})";
// The head has 54 bytes and the tail 3, so a size of 60 gives "ttt". The size must be at least 57:
// the subtraction is unsigned and would wrap below that.
std::string padding_to(std::size_t size) { return std::string(size - kPaddedHead.size() - kPaddedTail.size(), 't'); }
// The letter t needs no escape, so each byte of padding is one byte of text and the record has
// exactly `size` bytes.
std::string record_of_size(std::size_t size) {
  return std::string(kPaddedHead) + padding_to(size) + std::string(kPaddedTail);
}

TEST(StoredConnection, ReadsTheRecordOfItsProviderInEitherForm) {
  struct Case {
    std::string text;
    // An engaged but empty list means a record that reads and has no fields, which differs from a
    // refusal.
    std::optional<Pairs> fields;  // none: BadValue "connection"
  };
  const std::string padded = record_of_size(kMaxRecordBytes);
  // A record is an object with its members in any order, or an array of version, provider and
  // fields in that order. The refused versions show that the number must be written as a plain
  // integer: 2.0 and 2e0 fail although they equal 2. 258 is 256 + 2 and would pass as 2 if it were
  // cut to one byte. Repeats are allowed among field names but not among the record's own members,
  // and an unknown member is refused.
  const Case cases[] = {
      {R"({"v":2,"provider":"emailbison","fields":{"instance_url":"https://a.example.com","api_token":"t"}})",
       Pairs{{"api_token", "t"}, {"instance_url", "https://a.example.com"}}},
      {R"([2,"emailbison",{"api_token":"t"}])", Pairs{{"api_token", "t"}}},
      {R"({"fields":{},"provider":"emailbison","v":2})", Pairs{}},
      {" \r\n\t{ \"v\" : 2 ,\n\"provider\":\"emailbison\", \"fields\":{ }}\n \t\r\n", Pairs{}},
      // A later value of a repeated name wins.
      {R"({"v":2,"provider":"emailbison","fields":{"a":"1","b":"x","a":"2"}})", Pairs{{"a", "2"}, {"b", "x"}}},
      {R"({"v":2,"provider":"emailbison","fields":{"a":"\u00e9\n\"\/\\"}})", Pairs{{"a", "\xc3\xa9\n\"/\\"}}},
      {padded, Pairs{{"api_token", padding_to(kMaxRecordBytes)}}},
      // Too long, even though it would read: refused before decoding.
      {record_of_size(kMaxRecordBytes + 1), std::nullopt},
      {padded + " ", std::nullopt},
      {R"({"v":2,"provider":"emailbison","fields":{}} x)", std::nullopt},
      {R"({"v":2,"provider":"emailbison","fields":{},"note":""})", std::nullopt},
      {R"({"v":2,"v":2,"provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":2,"provider":"emailbison","fields":{},"fields":{}})", std::nullopt},
      {R"({"v":2,"provider":"emailbison"})", std::nullopt},
      {R"({"V":2,"provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":2.0,"provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":"2","provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":-2,"provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":258,"provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":2e0,"provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":1,"provider":"emailbison","fields":{}})", std::nullopt},
      {R"({"v":2,"provider":"adyntel","fields":{}})", std::nullopt},
      {R"({"v":2,"provider":"EmailBison","fields":{}})", std::nullopt},
      {R"({"v":2,"provider":"emailbison","fields":{"a":1}})", std::nullopt},
      {R"({"v":2,"provider":"emailbison","fields":{"a":null}})", std::nullopt},
      {R"({"v":2,"provider":"emailbison","fields":{"a":["x"]}})", std::nullopt},
      {R"({"v":2,"provider":"emailbison","fields":[]})", std::nullopt},
      {R"([2,"emailbison"])", std::nullopt},
      {R"([2,"emailbison",{},{}])", std::nullopt},
      {R"(["emailbison",2,{}])", std::nullopt},
      {R"("emailbison")", std::nullopt},
      {"", std::nullopt},
      {"{", std::nullopt},
  };
  for (const Case& c : cases) {
    // The trace is cut to 120 characters because the padded cases are as long as the largest
    // record.
    SCOPED_TRACE(c.text.substr(0, 120));
    auto read = parse_stored_connection("emailbison", c.text);
    if (c.fields) {
      // The result must be checked before it is read through `*read`. A failed ASSERT ends the
      // whole test, so the later cases do not run.
      ASSERT_TRUE(read.ok());
      EXPECT_EQ(pairs_of(*read), *c.fields);
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), IntegrationError::bad_value("connection"));
    }
  }
}

// decode_blob accepts versions that parse_stored_connection refuses: the latter takes only 2, as
// the cases above show. Here just the range of one byte is enforced.
TEST(StoredConnection, DecodesAnyVersionFromZeroTo255) {
  for (std::string_view v : {"0", "2", "255"}) {
    SCOPED_TRACE(v);
    auto blob = decode_blob(R"({"v":)" + std::string(v) + R"(,"provider":"p","fields":{}})");
    ASSERT_TRUE(blob.ok());
    EXPECT_EQ(std::to_string(blob->v), v);
    EXPECT_EQ(blob->provider, "p");
  }
  // 256 must be refused and not wrap to 0, and -0 is refused for its sign although its value is in
  // range.
  EXPECT_FALSE(decode_blob(R"({"v":256,"provider":"p","fields":{}})").ok());
  EXPECT_FALSE(decode_blob(R"({"v":-0,"provider":"p","fields":{}})").ok());
}

TEST(CredentialBlob, SkipsOtherMembersButNoneOfItsOwnTwice) {
  struct Case {
    std::string text;
    bool reads;
  };
  // Here, unlike in the stored record, unknown members are skipped, even nested ones, and "v2" is
  // not mistaken for "v". A repeated token is refused even when both values are equal. The array
  // form has exactly three places, so a fourth element is refused even if it is null. The 5000
  // trailing spaces do not matter.
  const Case cases[] = {
      {R"({"v":1,"url":"https://a.example.com","token":"tok"})", true},
      {R"({"token":"tok","note":{"deep":[1,{"x":null}]},"url":"https://a.example.com","v":1,"v2":"x"})", true},
      {R"([1,"https://a.example.com","tok"])", true},
      {R"( {"v":1,"url":"https://a.example.com","token":"tok"} )" + std::string(5000, ' '), true},
      {R"({"v":1,"url":"https://a.example.com","token":"tok","token":"tok"})", false},
      {R"({"v":1,"url":"https://a.example.com"})", false},
      {R"({"v":1,"url":"https://a.example.com","token":7})", false},
      {R"({"v":256,"url":"https://a.example.com","token":"tok"})", false},
      {R"({"v":1,"url":"https://a.example.com","token":"tok"}})", false},
      {R"([1,"https://a.example.com","tok",null])", false},
      {R"("tok")", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 120));
    auto blob = decode_credential_blob(c.text);
    ASSERT_EQ(blob.ok(), c.reads);
    // A refused case has no value to look at. The accepted ones all carry the same three values,
    // so member order and form must make no difference.
    if (!c.reads) continue;
    EXPECT_EQ(blob->v, 1);
    EXPECT_EQ(blob->url, "https://a.example.com");
    EXPECT_EQ(blob->token.view(), "tok");
  }
}

// The names passed in are distinct, so nothing depends on how emplace treats a repeated name.
ConnectionFields fields_of(const Pairs& pairs) {
  ConnectionFields fields;
  for (const auto& [name, value] : pairs) fields.emplace(name, SecretString(value));
  return fields;
}

TEST(StoredConnection, WritesTheFixedFormByteForByte) {
  // Names in byte order: a prefix first, upper case before lower, ASCII before
  // every multi-byte character. Only the quote, the backslash and controls are
  // escaped.
  const ConnectionFields fields = fields_of({
      {"b", "x"},
      {"ab", ""},
      {"a", "\"\\\x01\t/\xc3\xa9\x7f"},
      {"\xc3\xa9", "1"},
      {"B", "2"},
  });
  const SecretString written = encode_blob("emailbison", fields);
  EXPECT_EQ(written.view(),
            "{\"v\":2,\"provider\":\"emailbison\",\"fields\":{\"B\":\"2\",\"a\":\"\\\"\\\\\\u0001\\t/\xc3\xa9\x7f\","
            "\"ab\":\"\",\"b\":\"x\",\"\xc3\xa9\":\"1\"}}");

  // Reading the text back must restore the same pairs, so the escapes chosen by the writer are
  // ones the reader undoes.
  auto read = parse_stored_connection("emailbison", written.view());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(pairs_of(*read), pairs_of(fields));
  // Without fields the record still has its "fields" member, as an empty object, because the
  // reader refuses a record that lacks it.
  EXPECT_EQ(encode_blob("p", {}).view(), R"({"v":2,"provider":"p","fields":{}})");
}

}  // namespace
}  // namespace korvela::kit
