// Connection values and credentials leave no copy in freed memory, whatever the
// outcome. This program replaces the global allocator to watch freed blocks, and
// installs no provider pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvela-connector-kit/src/integration/auth/custom_headers.h"
#include "korvela-connector-kit/src/integration/auth/provider_auth.h"
#include "korvela-connector-kit/src/integration/connection_fields.h"
#include "korvela-connector-kit/src/integration/credentials.h"
#include "korvela-connector-kit/src/integration/stored_connection.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "korvela-connector-kit/tests/fake_transport.h"
#include "korvela-connector-kit/tests/instance_fixture.h"
#include "korvela-connector-kit/tests/test_provider.h"
#include "platform/json/reader.h"
#include "platform/testing/deep_json.h"
#include "platform/testing/freed_memory_watch.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using catalog::ProviderCatalogEntry;
using model::ConnectionFile;
using model::ConnectionKindFile;
using platform::secret::SecretString;
using platform::testing::FreedMemoryWatch;

constexpr std::string_view kMarker = "MARKER-SECRET-c41d";

// A value long enough to leave the small-string buffer, holding the marker.
std::string marked(std::string_view around = "") {
  // Without a surrounding text this gives 18 + 40 = 58 characters. The surrounding text goes on
  // both ends, so marked("\t") starts and ends with a tab.
  return std::string(around) + std::string(kMarker) + std::string(40, 'v') + std::string(around);
}

// Runs the code under a watch; what it keeps must be released inside it.
template <class Code>
std::size_t marker_blocks_freed_by(Code code, std::string_view marker = kMarker) {
  // The watch starts before the code and is asked after it returns, when the code's locals are
  // already gone. Blocks that belong to objects declared outside the lambda are freed later and do
  // not count, which lets tests hold marked inputs of their own. An ASSERT inside the lambda
  // leaves only the lambda.
  FreedMemoryWatch watch(marker);
  code();
  return watch.blocks_with_marker();
}

TEST(SecretMemory, ReadingARecordLeavesNoCopy) {
  // Escapes make a plainly read string grow through several buffers; the repeated
  // name replaces a value.
  std::string escaped;
  // Each round adds 26 characters of JSON that decode to 21 bytes: the marker, a newline and a
  // two-byte é. Twenty rounds make 520 characters that decode to 420 bytes, with a marker in every
  // stretch a buffer might have held.
  for (int i = 0; i < 20; ++i) escaped += std::string(kMarker) + "\\n\\u00e9";
  const std::string record = R"({"v":2,"provider":"p","fields":{"a":")" + escaped + R"(","a":")" + escaped +
                             R"(","b":")" + marked() + R"("}})";
  // Swaps the last closing brace for an x, so the text goes wrong only after every field has been
  // given.
  const std::string broken = record.substr(0, record.size() - 1) + "x";
  // Members of other names are skipped, their strings wiped all the same.
  const std::string credential = R"({"note":[")" + escaped + R"(",{"deep":")" + escaped +
                                 R"("}],"v":1,"url":"https://a.example.com","token":")" + escaped + R"("})";
  EXPECT_EQ(marker_blocks_freed_by([&] {
              auto read = parse_stored_connection("p", record);
              ASSERT_TRUE(read.ok());
              // Two fields and not three, because the second "a" replaces the first. The replaced
              // value has to be wiped as well.
              EXPECT_EQ(read->size(), 2u);
              // Writing the record again makes further copies of the values, in the output text
              // too, and these are freed under the same watch.
              EXPECT_FALSE(encode_blob("p", *read).empty());
            }),
            0u);
  EXPECT_EQ(marker_blocks_freed_by([&] { EXPECT_FALSE(parse_stored_connection("p", broken).ok()); }), 0u);
  // The text is well formed but names provider p, so asking for q is refused.
  EXPECT_EQ(marker_blocks_freed_by([&] { EXPECT_FALSE(parse_stored_connection("q", record).ok()); }), 0u);
  EXPECT_EQ(marker_blocks_freed_by([&] { EXPECT_TRUE(decode_credential_blob(credential).ok()); }), 0u);
}

// Both fields are of the secret kind. The tests below pass values for them in several orders and
// combinations.
ProviderCatalogEntry two_secrets() {
  ProviderCatalogEntry entry;
  entry.id = catalog::SharedText("p");
  entry.credential = catalog::credential_code::kFields;
  const ConnectionKindFile secret{ConnectionKindFile::Variant::secret, {}};
  entry.connection = {ConnectionFile{"a", "A", secret, true, ""}, ConnectionFile{"b", "B", secret, true, ""}};
  return entry;
}

// Covers accepted and refused values alike, since an early return must wipe as much as the full
// path does. The accepted list names b before a, against the order of the entry; the others lack
// b, hold a tab, or name a twice.
TEST(SecretMemory, CheckingAndWritingValuesLeavesNoCopy) {
  const ProviderCatalogEntry entry = two_secrets();
  const std::string value = marked();
  const std::string with_tab = marked("\t");
  const std::string too_long = marked() + std::string(kMaxConnectionValueBytes, 'x');
  // Cutting from the end keeps the marker, which stands at the front, and leaves a value of
  // exactly the permitted size.
  const std::string longest = too_long.substr(0, kMaxConnectionValueBytes);
  const std::vector<ConnectionValue> accepted = {{"b", value}, {"a", value}};
  const std::vector<ConnectionValue> missing = {{"a", value}};
  const std::vector<ConnectionValue> refused = {{"a", value}, {"b", with_tab}};
  const std::vector<ConnectionValue> twice = {{"a", value}, {"a", value}};
  std::vector<ConnectionFile> many;
  many.reserve(6);  // the values below name its fields
  std::vector<ConnectionValue> long_record;
  // Six fields, each with a value of the greatest size. The record made of them is refused, and
  // the error names the connection as a whole rather than one field.
  for (char c = 'a'; c <= 'f'; ++c) {
    many.push_back(ConnectionFile{std::string(1, c), "F", entry.connection[0].kind, true, ""});
    long_record.push_back({many.back().name, longest});
  }
  ProviderCatalogEntry large = entry;
  large.connection = many;

  // The results are dropped on purpose: what counts is that neither outcome leaves a marker. Each
  // result is destroyed inside its lambda and so is watched too.
  for (const auto* values : {&accepted, &missing, &refused, &twice}) {
    EXPECT_EQ(marker_blocks_freed_by([&] { (void)check_connection_fields(entry, *values, ConnectionOrigin::new_record); }), 0u);
    EXPECT_EQ(marker_blocks_freed_by([&] { (void)write_stored_connection(entry, *values); }), 0u);
  }
  // Repeats the accepted case and demands success, so that the zero above cannot come from a
  // refusal that never wrote anything.
  EXPECT_EQ(marker_blocks_freed_by([&] {
              auto written = write_stored_connection(entry, accepted);
              ASSERT_TRUE(written.ok());
            }),
            0u);
  EXPECT_EQ(marker_blocks_freed_by([&] {
              EXPECT_EQ(write_stored_connection(large, long_record).error(), IntegrationError::bad_value("connection"));
            }),
            0u);
}

// The SecretString is made inside the lambda, so its own buffer is among the blocks watched. The
// plain strings outside stay alive and are not counted.
TEST(SecretMemory, CheckingCredentialsLeavesNoCopy) {
  const std::string value = marked();
  const std::string refused_value = marked("\n");
  EXPECT_EQ(marker_blocks_freed_by([&] { EXPECT_TRUE(check_provider_credential(SecretString(value)).ok()); }), 0u);
  EXPECT_EQ(marker_blocks_freed_by([&] { EXPECT_FALSE(check_provider_credential(SecretString(refused_value)).ok()); }),
            0u);
  // Each secret is tried twice: once as the last argument with an https address, once in both
  // secret arguments with an http address.
  for (const std::string* secret : {&value, &refused_value}) {
    EXPECT_EQ(marker_blocks_freed_by([&] {
                (void)check_oauth_credential("https://a.example.com", SecretString("id"), SecretString(*secret));
                (void)check_oauth_credential("http://a.example.com", SecretString(*secret), SecretString(*secret));
              }),
              0u);
  }
}

// The accepted text repeats A, so a value is replaced while reading. The refused one has an array
// for B after A has been read, with the marker inside the array. The third has nine different
// names, with the marker in the first.
TEST(SecretMemory, ReadingCustomHeadersLeavesNoCopy) {
  std::string escaped;
  for (int i = 0; i < 20; ++i) escaped += std::string(kMarker) + "\\u00e9";
  const std::string accepted = R"({"A":")" + escaped + R"(","B":")" + marked() + R"(","A":")" + escaped + R"("})";
  const std::string refused = R"({"A":")" + escaped + R"(","B":[")" + escaped + R"("]})";
  const std::string too_many = R"({"A":")" + escaped + R"(","B":"1","C":"1","D":"1","E":"1","F":"1","G":"1","H":"1","I":"1"})";
  for (const std::string* text : {&accepted, &refused, &too_many}) {
    EXPECT_EQ(marker_blocks_freed_by([&] { (void)auth::read_custom_auth_headers(*text); }), 0u);
  }
  // Confirms that the accepted text is really read, with the repeated A counted once beside B.
  EXPECT_EQ(marker_blocks_freed_by([&] { EXPECT_EQ(auth::read_custom_auth_headers(accepted)->size(), 2u); }), 0u);
}

// The hook stands in for reading the token and makes a new SecretString at each call. It captures
// token by reference, so token must outlive the provider.
TEST(SecretMemory, APreparedInputLeavesNoCopyOfTheToken) {
  const std::string token = marked();
  ProviderHooks hooks;
  hooks.read_api_token = [&](std::string_view) -> HookOutcome<InstanceCredential> {
    return InstanceCredential{"https://b.example.com", SecretString(token)};
  };
  testing::TestProvider provider(testing::kInstanceFixture, hooks);
  const platform::json::Value good = *platform::json::parse(R"({"id":"7"})");
  // Has no id, so preparing the input fails; whatever was made up to that point must still be
  // wiped.
  const platform::json::Value bad = *platform::json::parse(R"({})");
  EXPECT_EQ(marker_blocks_freed_by([&] { EXPECT_FALSE(provider->input_with_credential("lead", bad, "c").ok()); }), 0u);
  EXPECT_EQ(marker_blocks_freed_by([&] {
              // The result lives inside the lambda, so releasing the prepared secret is watched as
              // well as making it.
              auto prepared = provider->input_with_credential("lead", good, "c");
              ASSERT_TRUE(prepared.ok());
              EXPECT_EQ(prepared->secret->view(), token);
            }),
            0u);
}

// Short enough to sit inside a string object, where a move copies it and leaves it
// in the buffer that is freed, all but its first byte (which the move zeroes): the
// watch looks for that tail.
constexpr std::string_view kShortMarker = "MK-5e3d";
constexpr std::string_view kShortMarkerTail = kShortMarker.substr(1);

// Tries the ways a credential is placed in a request, with values short enough to stay inside
// their string objects. The values a to d differ only by a final digit, so all of them contain the
// tail the watch looks for, whichever one is left behind.
TEST(SecretMemory, AuthenticatingARequestLeavesNoCopy) {
  using catalog::AuthPlacement;
  using catalog::ProviderAuth;
  using Kind = AuthPlacement::Kind;
  const std::string value(kShortMarker);
  const std::string record = R"({"v":2,"provider":"p","fields":{"a":")" + value + R"(","b":")" + value + "1" +
                             R"(","c":")" + value + "2" + R"(","d":")" + value + "3" + R"("}})";
  // The first entry puts fields into every kind of place, three of them into the body, which then
  // grows beyond its one member n. The second names a field the record does not have, after one
  // that it does, so a secret may already be placed when the request is refused.
  const ProviderAuth auths[] = {
      ProviderAuth{ProviderAuth::Fields{"p",
                                        {{Kind::body, "a", "a", ""},
                                         {Kind::body, "b", "b", ""},
                                         {Kind::body, "c", "c", ""},
                                         {Kind::header, "d", "X-D", "Key "},
                                         {Kind::query, "a", "q", ""},
                                         {Kind::path, "b", "id", ""},
                                         {Kind::basic, "c", "d", ""}}}},
      ProviderAuth{ProviderAuth::Fields{"p", {{Kind::body, "a", "a", ""}, {Kind::body, "missing", "m", ""}}}},
      ProviderAuth{ProviderAuth::Header{"Authorization", "Bearer "}},
      ProviderAuth{ProviderAuth::Query{"key"}},
      ProviderAuth{ProviderAuth::Basic{"user", true}},
      ProviderAuth{ProviderAuth::CustomHeaders{}},
  };
  const std::string custom = R"({"X-A":")" + value + R"(","X-B":")" + value + R"("})";
  for (const ProviderAuth& auth : auths) {
    SCOPED_TRACE(auth.form.index());
    // Each form reads its own credential text: Fields takes the stored record, CustomHeaders takes
    // a JSON object of headers, and the rest take the bare value.
    const std::string& credential =
        std::holds_alternative<ProviderAuth::Fields>(auth.form) ? record
        : std::holds_alternative<ProviderAuth::CustomHeaders>(auth.form) ? custom
                                                                          : value;
    EXPECT_EQ(marker_blocks_freed_by([&] {
                // The request is built and destroyed under the watch, so blocks freed while
                // secrets are being placed and blocks freed with the request both count.
                ProviderRequest request;
                request.url = SecretString("https://a.example.com/{id}");
                request.body = *platform::json::parse(R"({"n":1})");
                (void)auth::apply_provider_auth(request, auth, credential);
              }, kShortMarkerTail),
              0u);
  }
}

TEST(SecretMemory, ReleasingARequestOrABufferLeavesNoCopy) {
  const std::string value = marked();
  ProviderRequest request;
  request.url = SecretString("https://a.example.com/?key=" + value);
  // Fills the headers before any watch exists, so blocks freed as the vector grows are not
  // counted; only the release is under test.
  for (int i = 0; i < 5; ++i) request.headers.push_back({SecretString("X-" + value), SecretString(value)});
  request.body = *platform::json::parse(R"({"a":")" + value + R"(","b":[{"c":")" + value + R"("}]})");
  EXPECT_EQ(marker_blocks_freed_by([&] { release_provider_request(std::move(request)); }), 0u);
  // The marker also stands wholly beyond the text, in the buffer's spare capacity.
  const std::string beyond = marked("0123456789");
  std::string shortened = beyond;
  // Keeps "01234567", while the marker starts at offset 10. Wiping only the string's current
  // length would therefore miss it.
  shortened.resize(8);
  std::string whole = value;
  SecretString secret(value);
  // Covers a shortened string, a full one and a SecretString in turn.
  EXPECT_EQ(marker_blocks_freed_by([&] { release_secret_buffer(std::move(shortened)); }), 0u);
  EXPECT_EQ(marker_blocks_freed_by([&] { release_secret_buffer(std::move(whole)); }), 0u);
  EXPECT_EQ(marker_blocks_freed_by([&] { release_secret_buffer(std::move(secret)); }), 0u);
  // The same buffer freed plainly shows that the watch finds what is left there.
  std::string dropped = beyond;
  dropped.resize(8);
  // The counterpart to the zeros above: moving takes over the long buffer, and the string's
  // destructor frees it with the marker still inside.
  EXPECT_GT(marker_blocks_freed_by([&] { std::string released = std::move(dropped); }), 0u);
}

// A body far deeper than any text the reader takes is copied, wiped and dropped
// without a recursion, and no step moves its texts out of their values.
TEST(SecretMemory, ADeepBodyLeavesNoCopy) {
  ProviderRequest request;
  request.body = platform::testing::nested_value(100000, platform::json::Value(kShortMarker));
  // Adds a second text at the outermost level, so there is one at the very bottom and one at the
  // top.
  request.body->if_array()->emplace_back(kShortMarker);
  EXPECT_EQ(marker_blocks_freed_by([&] {
              // The original goes through release_provider_request, while the copy is left to its
              // destructor at the end of the lambda, so both ways of letting go of a deep body are
              // watched.
              ProviderRequest copy = request;
              release_provider_request(std::move(request));
            }, kShortMarkerTail),
            0u);
}

// Shows that the tail marker does catch short strings; otherwise the zeros in the tests that use
// it would prove little.
TEST(SecretMemory, TheWatchSeesShortStringsMovedByAGrowingObject) {
  const std::string value(kShortMarker);
  FreedMemoryWatch watch(kShortMarkerTail);
  {
    // The inner block ends before the count is taken, so that the object's final storage has been
    // freed by then too.
    platform::json::Object body;
    for (char c = 'a'; c <= 'e'; ++c) body.append_new(std::string(1, c), platform::json::Value(value));
    // Wiping what the object holds at the end misses what its growth left behind.
    for (platform::json::Member& member : body) platform::secret::wipe(*member.value.if_string());
  }
  EXPECT_GT(watch.blocks_with_marker(), 0u);
}

// Runs a whole connection test, from reading the record to the transport's answer, for the
// outcomes tried here: an accepted status, a refused one, a timeout, and a credential that is no
// record.
TEST(SecretMemory, TestingAConnectionLeavesNoCopy) {
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  std::shared_ptr<const ProviderIntegration> adyntel;
  for (const ProviderRegistration& entry : registry.entries) {
    if (entry.id == "adyntel") adyntel = entry.provider;
  }
  // Ends the test if the id is not registered, because the calls below dereference the pointer.
  ASSERT_NE(adyntel, nullptr);
  const std::string value(kShortMarker);
  const std::string record = R"({"v":2,"provider":"adyntel","fields":{"api_key":")" + value + R"(","email":")" +
                             value + R"(@example.com"}})";
  // The bare marker and a tab, not a JSON record at all.
  const std::string refused = value + "\t";
  for (std::uint16_t status : {200, 401}) {
    EXPECT_EQ(marker_blocks_freed_by([&] {
                // The transport is created inside the lambda, so whatever it keeps in sent is
                // freed under the watch.
                testing::FakeTransport transport(status);
                (void)adyntel->test_connection(record, transport);
                // Proves that a request was really sent; a test that stopped earlier could show
                // zero without covering the sending.
                EXPECT_EQ(transport.sent.size(), 1u);
              }, kShortMarkerTail),
              0u);
  }
  EXPECT_EQ(marker_blocks_freed_by([&] {
              testing::FakeTransport transport(IntegrationError(IntegrationError::TimedOut{}));
              EXPECT_FALSE(adyntel->test_connection(record, transport).ok());
            }, kShortMarkerTail),
            0u);
  EXPECT_EQ(marker_blocks_freed_by([&] {
              testing::FakeTransport transport;
              EXPECT_FALSE(adyntel->test_connection(refused, transport).ok());
            }, kShortMarkerTail),
            0u);
}

// These overloads take a provider id where the earlier tests passed a catalog entry. With no pack
// installed, checking, writing and reading give the same error, although the values and the record
// are well formed.
TEST(NoProviderPack, NoProviderTakesAConnection) {
  const IntegrationError none = IntegrationError::bad_value("provider takes no connection");
  const std::vector<ConnectionValue> values = {{"instance_url", "https://a.example.com"}, {"api_token", "t"}};
  EXPECT_EQ(check_connection_fields("emailbison", values, ConnectionOrigin::new_record).error(), none);
  EXPECT_EQ(write_stored_connection("emailbison", values).error(), none);
  constexpr std::string_view record =
      R"({"v":2,"provider":"emailbison","fields":{"api_token":"t","instance_url":"https://a.example.com"}})";
  EXPECT_EQ(read_stored_connection("emailbison", record, ConnectionOrigin::stored_record).error(), none);
  // Reading the record alone needs no pack.
  EXPECT_TRUE(parse_stored_connection("emailbison", record).ok());
}

}  // namespace
}  // namespace korvela::kit
