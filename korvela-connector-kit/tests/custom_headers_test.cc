// Custom authentication headers read from a credential text, and the names they
// may have.
#include "korvela-connector-kit/src/integration/auth/custom_headers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvela::kit::auth {
namespace {

using catalog::IntegrationError;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// members(2) gives {"H0":"v","H1":"v"}; the value goes in without escaping, so it must not need
// any.
std::string members(int count, std::string_view value = "v") {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += (i ? ",\"H" : "\"H") + std::to_string(i) + "\":\"" + std::string(value) + "\"";
  return text + "}";
}

// Matches members(count) in names and order; first replaces the value of H0 alone.
Pairs member_pairs(int count, std::string_view first = "v") {
  Pairs pairs;
  for (int i = 0; i < count; ++i) pairs.emplace_back("H" + std::to_string(i), std::string(i ? "v" : first));
  return pairs;
}

TEST(CustomAuthHeaders, AreReadInTheOrderOfTheObject) {
  const IntegrationError credential = IntegrationError::bad_value("provider credential");
  const IntegrationError header = IntegrationError::bad_value("custom http auth header");
  // error is read only when headers is absent, so passing cases leave it at its default.
  struct Case {
    std::string text;
    std::optional<Pairs> headers;  // none: `error`
    IntegrationError error = IntegrationError::bad_value("");
  };
  const std::string name64(64, 'n');
  const std::string value512(512, 'v');
  const Case cases[] = {
      {"", Pairs{}},
      {" \n\t\xe3\x80\x80", Pairs{}},
      {R"({})", Pairs{}},
      {R"( {"X-Api-Key":"k","authorization":"Bearer t"} )", Pairs{{"X-Api-Key", "k"}, {"authorization", "Bearer t"}}},
      {R"({"A":"1","B":"2","A":"3"})", Pairs{{"A", "3"}, {"B", "2"}}},
      {R"({"A":""})", Pairs{{"A", ""}}},
      {R"({")" + name64 + R"(":"x"})", Pairs{{name64, "x"}}},
      {R"({"A":")" + value512 + R"("})", Pairs{{"A", value512}}},
      {members(8), member_pairs(8)},
      {members(9), std::nullopt, credential},
      // A repeated name counts once.
      {members(8).substr(0, members(8).size() - 1) + R"(,"H0":"again"})", member_pairs(8, "again")},
      {"[]", std::nullopt, credential},
      {R"("k")", std::nullopt, credential},
      {"1", std::nullopt, credential},
      {"{", std::nullopt, credential},
      {R"({"A":"1"} x)", std::nullopt, credential},
      {"\xff", std::nullopt, credential},
      {R"({"A":1})", std::nullopt, credential},
      {R"({"A":["x"]})", std::nullopt, credential},
      {R"({"HOST":"x"})", std::nullopt, header},
      {R"({"Content-Type":"x"})", std::nullopt, header},
      {R"({"Transfer-Encoding":"x","A":1})", std::nullopt, header},
      {R"({"Cookie":"x"})", std::nullopt, header},
      {R"({")" + name64 + R"(n":"x"})", std::nullopt, header},
      {R"({"x_y":"1"})", std::nullopt, header},
      {R"({"x y":"1"})", std::nullopt, header},
      {R"({"":"1"})", std::nullopt, header},
      {R"({"A":")" + value512 + R"(v"})", std::nullopt, header},
      {R"({"A":"a\tb"})", std::nullopt, header},
      {R"({"A":"\u0085"})", std::nullopt, header},
      // Members are judged in order; the count and the syntax before any.
      {R"({"A":1,"x_y":"1"})", std::nullopt, credential},
      {R"({"x_y":"1","A":1})", std::nullopt, header},
      {R"({"x_y":"1",)", std::nullopt, credential},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    auto read = read_custom_auth_headers(c.text);
    if (c.headers) {
      ASSERT_TRUE(read.ok());
      Pairs pairs;
      // Copies each value out of its secret string so that the list can be compared as a whole.
      for (const CustomHeader& h : *read) pairs.emplace_back(h.name, std::string(h.value.view()));
      EXPECT_EQ(pairs, *c.headers);
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

TEST(CustomAuthHeaders, NamesAreShortTokensOfLettersDigitsAndHyphens) {
  // Reserved names are barred only as whole names, so hostname and x-host pass although host does
  // not.
  for (std::string_view name : {"A", "x-api-key", "X-Korvela-1", "hostname", "x-host"}) {
    EXPECT_TRUE(check_custom_header_name(name).ok()) << name;
  }
  // Reserved names are matched without regard to case. Others here fail by a single character: a
  // dot, a colon, a tab or a non-ASCII letter.
  for (std::string_view name : {"", "host", "Host", "COOKIE", "Connection", "content-length", "CONTENT-TYPE",
                                "transfer-encoding", "a.b", "a:b", "\xc3\xa9", "a\tb"}) {
    EXPECT_EQ(check_custom_header_name(name).error(), IntegrationError::bad_value("custom http auth header")) << name;
  }
}

}  // namespace
}  // namespace korvela::kit::auth
