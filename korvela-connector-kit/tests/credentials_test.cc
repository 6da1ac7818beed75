// Provider credentials, instance URLs (of stored and of new records) and the
// instance URL with a client id and secret.
#include "korvela-connector-kit/src/integration/credentials.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::secret::SecretString;

// check_provider_credential trims only to decide whether the text is blank. The length and control
// characters are judged on the full text, and the result is that full text. So "  tok " with a
// trailing no-break space passes with its blanks, while "tok\n" is refused although trimming would
// remove the newline.
TEST(ProviderCredential, ComesBackUntrimmedOrIsRefused) {
  struct Case {
    std::string text;
    std::optional<IntegrationError> error;
  };
  const IntegrationError missing = IntegrationError::missing_value("provider credential");
  const IntegrationError bad = IntegrationError::bad_value("provider credential");
  // Blankness is decided before length: the last case is kMaxCredentialBytes spaces plus a
  // two-byte no-break space, two bytes over the limit, and still gives missing_value instead of
  // bad_value. The "to\0k" case passes its length of 4, because a std::string built from the bare
  // literal would stop at the NUL and hold the acceptable text "to".
  const Case cases[] = {
      {"tok", std::nullopt},
      {"  tok \xc2\xa0", std::nullopt},
      {std::string(kMaxCredentialBytes, 'x'), std::nullopt},
      {std::string(kMaxCredentialBytes + 1, 'x'), bad},
      {"", missing},
      {" \t\r\n ", missing},
      // Trimming comes first: U+0085 alone is blank, inside other text a control.
      {"\xc2\x85", missing},
      {"a\xc2\x85z", bad},
      {"a\tb", bad},
      {"tok\n", bad},
      {"tok\x7f", bad},
      {"tok\xc2\x9f", bad},
      {std::string("to\0k", 4), bad},
      {"tok\xff", bad},
      {std::string(kMaxCredentialBytes, ' ') + "\xc2\xa0", missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    SecretString credential(c.text);
    // The address is taken before the move, since the moved-from object can't be asked afterwards.
    // The comparison below also runs for the short text "tok", so SecretString has to keep its
    // bytes at one address across moves; a plain std::string that stores short texts inside itself
    // would not.
    const char* buffer = credential.view().data();
    auto checked = check_provider_credential(std::move(credential));
    if (c.error) {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), *c.error);
    } else {
      ASSERT_TRUE(checked.ok());
      EXPECT_EQ(checked->view(), c.text);
      EXPECT_EQ(checked->view().data(), buffer);  // the same buffer back
    }
  }
}

// Builds a dotted host of exactly the given length from labels within the DNS limit of 63 bytes.
// Three labels with their dots take 192 bytes and the rest is filled with "b": a length of 253
// gives a last label of 61. The length must be above 192, or the unsigned subtraction wraps or the
// last label is empty, and at most 255, or the last label grows past 63.
std::string host_of_length(std::size_t length) {
  const std::string label(63, 'a');
  std::string host = label + "." + label + "." + label + ".";
  return host + std::string(length - host.size(), 'b');
}

// One table drives both functions, as the rule for new records accepts a subset of what is
// accepted for stored ones. A case with new_passes set must also have a stored value, because the
// check of the new URL dereferences it.
TEST(InstanceUrl, IsHttpsAndItsHostForStoredAndNewRecords) {
  struct Case {
    std::string text;
    std::optional<std::string> stored;  // normalize_instance_url; none: refused
    bool new_passes;                    // normalize_new_instance_url gives the same
  };
  const std::string long_path = "https://a.example.com/" + std::string(kMaxInstanceUrlBytes - 22, 'p');
  const Case cases[] = {
      {"https://Bison.Example.com./path/more", "https://bison.example.com", true},
      {"HTTPS://BISON.EXAMPLE.COM", "https://bison.example.com", true},
      {"https://b\xc3\xbc" "cher.example/", "https://xn--bcher-kva.example", true},
      {"https://bison.example.com:443/x", "https://bison.example.com", true},
      // Written ports other than exactly 443 pass only for a stored record.
      {"https://bison.example.com:0443", "https://bison.example.com", false},
      {"https://bison.example.com:/", "https://bison.example.com", false},
      {"https://bison.example.com.:443", "https://bison.example.com", true},
      {"https://bison.example.com:8443", std::nullopt, false},
      // Addresses pass only for a stored record.
      {"https://8.8.8.8/", "https://8.8.8.8", false},
      {"https://8.8.8.8:443", "https://8.8.8.8", false},
      {"https://[2a00::1]/", "https://[2a00::1]", false},
      {"https:bison.example.com", "https://bison.example.com", false},
      {long_path, "https://a.example.com", true},
      {long_path + "p", std::nullopt, false},
      {"https://" + host_of_length(kMaxInstanceHostBytes), "https://" + host_of_length(kMaxInstanceHostBytes), true},
      {"https://" + host_of_length(kMaxInstanceHostBytes) + ".", "https://" + host_of_length(kMaxInstanceHostBytes),
       true},
      {"https://" + host_of_length(kMaxInstanceHostBytes + 1), std::nullopt, false},
      {"http://bison.example.com", std::nullopt, false},
      {"https://user@bison.example.com", std::nullopt, false},
      {"https://:pw@bison.example.com", std::nullopt, false},
      // Every "@" is refused, also one in the path or before an empty user part.
      {"https://bison.example.com/a@b", std::nullopt, false},
      {"https://@bison.example.com", std::nullopt, false},
      {"https://bison.example.com/?q=1", std::nullopt, false},
      {"https://bison.example.com/#top", std::nullopt, false},
      {"https://bison.example.com\\x", std::nullopt, false},
      {"https://localhost", std::nullopt, false},
      {"https://10.0.0.1", std::nullopt, false},
      {"https://010.8.8.8", std::nullopt, false},
      {" https://bison.example.com", std::nullopt, false},
      {"bison.example.com", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    auto stored = normalize_instance_url(c.text);
    auto fresh = normalize_new_instance_url(c.text);
    if (c.stored) {
      ASSERT_TRUE(stored.ok());
      EXPECT_EQ(*stored, *c.stored);
    } else {
      ASSERT_FALSE(stored.ok());
      EXPECT_EQ(stored.error(), IntegrationError::bad_value("instance url"));
    }
    // A URL accepted for a new record must normalise to the same text as for a stored one; the
    // stricter function may refuse more but not answer differently.
    if (c.new_passes) {
      ASSERT_TRUE(fresh.ok());
      EXPECT_EQ(*fresh, *c.stored);
    } else {
      ASSERT_FALSE(fresh.ok());
      EXPECT_EQ(fresh.error(), IntegrationError::bad_value("instance url"));
    }
  }
}

// The URL goes through the instance URL rules, which lower the host and drop the path, while the
// id and secret keep their outer spaces. Blank texts are refused, but blanks around other text are
// not removed.
TEST(OAuthCredential, HoldsTheNormalisedUrlAndTheTextsUnchanged) {
  auto credential = check_oauth_credential("https://Auth.Example.com/x", SecretString(" id "), SecretString(" s "));
  ASSERT_TRUE(credential.ok());
  EXPECT_EQ(credential->instance_url, "https://auth.example.com");
  EXPECT_EQ(credential->client_id.view(), " id ");
  EXPECT_EQ(credential->client_secret.view(), " s ");

  struct Case {
    std::string url;
    std::string id;
    std::string secret;
    bool passes;
  };
  const std::string url = "https://auth.example.com";
  // A colon is refused in the client id and accepted in the secret. The blank secret is U+3000, so
  // blankness covers more than ASCII, and U+0080 counts as a control character. The port 8443 is
  // refused here as well.
  const Case cases[] = {
      {url, std::string(kMaxClientTextBytes, 'i'), std::string(kMaxClientTextBytes, 's'), true},
      {url, std::string(kMaxClientTextBytes + 1, 'i'), "s", false},
      {url, "i", std::string(kMaxClientTextBytes + 1, 's'), false},
      {url, "client:id", "s", false},
      {url, ":", "s", false},
      {url, "i", "se:cret", true},
      {url, "  ", "s", false},
      {url, "i", "\xe3\x80\x80", false},
      {url, "i\t", "s", false},
      {url, "i", "s\xc2\x80", false},
      {"https://auth.example.com:8443", "i", "s", false},
      {"http://auth.example.com", "i", "s", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " " + c.id.substr(0, 20) + " " + c.secret.substr(0, 20));
    auto checked = check_oauth_credential(c.url, SecretString(c.id), SecretString(c.secret));
    EXPECT_EQ(checked.ok(), c.passes);
    if (!c.passes) {
      // Each refusal, whether of the URL, the id or the secret, gives this one error. A blank id
      // therefore reads as a bad value, unlike a blank provider credential, which is reported as
      // missing.
      EXPECT_EQ(checked.error(), IntegrationError::bad_value("oauth credential"));
    }
  }
}

TEST(OAuthCredential, IsReadFromTheThreeConnectionValues) {
  ConnectionFields fields;
  fields.emplace("client_secret", SecretString("s"));
  EXPECT_EQ(read_oauth_connection(fields).error(), IntegrationError::bad_value("connection"));
  fields.emplace("client_id", SecretString("i"));
  EXPECT_EQ(read_oauth_connection(fields).error(), IntegrationError::bad_value("connection"));
  fields.emplace("instance_url", SecretString("https://10.0.0.1"));
  EXPECT_EQ(read_oauth_connection(fields).error(), IntegrationError::bad_value("oauth credential"));
  // The key is already present, so a further emplace would leave the refused address in place;
  // insert_or_assign replaces it.
  fields.insert_or_assign("instance_url", SecretString("https://auth.example.com"));
  auto credential = read_oauth_connection(fields);
  ASSERT_TRUE(credential.ok());
  EXPECT_EQ(credential->instance_url, "https://auth.example.com");
  EXPECT_EQ(credential->client_id.view(), "i");
  EXPECT_EQ(credential->client_secret.view(), "s");
}

}  // namespace
}  // namespace korvela::kit
