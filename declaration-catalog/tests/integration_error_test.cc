#include "declaration-catalog/integration_error.h"

#include <gtest/gtest.h>

#include <string>

namespace korvela::catalog {
namespace {

using E = IntegrationError;

// The numbers are how an error is handed over, so each constructor must land on
// its kind's number with its payload.
TEST(IntegrationError, TheProgramsKindsHaveTheirNumbers) {
  struct Case {
    const char* name;
    E error;
    int number;
    E::Payload payload;
  } cases[] = {
      {"missing", E::missing_value("provider credential"), 1, E::MissingValue{"provider credential"}},
      {"bad", E::bad_value("connector_method_removed"), 2, E::BadValue{"connector_method_removed"}},
      {"cut off", E::unusable_answer(unusable_reason::kCutOff), 8, E::UnusableAnswer{6}},
      {"unusable", E::unusable_answer(unusable_reason::kUnusable), 8, E::UnusableAnswer{7}},
      {"not handled", E::method_not_handled(), 10, E::MethodNotHandled{}},
      {"answer", E::field_error("answer", "the answer is not a JSON object"), 22,
       E::FieldError{"answer", "the answer is not a JSON object"}},
      {"no field", E::field_error(std::nullopt, "the schema is larger than 8 KiB."), 22,
       E::FieldError{std::nullopt, "the schema is larger than 8 KiB."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error.kind_number(), c.number);
    EXPECT_EQ(static_cast<int>(c.error.kind()), c.number);
    EXPECT_TRUE(c.error.payload() == c.payload);
  }
}

// A fixed text such as a declared field's label is referred to, never copied or
// freed: it outlives every error that names it.
TEST(IntegrationError, FixedTextsStayWithTheirOwner) {
  const std::string label = "Instance URL";
  E missing = E::missing_value(label);
  E passed_up = std::move(missing);
  ASSERT_NE(passed_up.get<E::MissingValue>(), nullptr);
  EXPECT_EQ(passed_up.get<E::MissingValue>()->text.data(), label.data());
  EXPECT_EQ(passed_up.get<E::BadValue>(), nullptr);
  release_integration_error(std::move(passed_up));
  EXPECT_EQ(label, "Instance URL");
}

// Kinds that only a caller's transport makes pass through the runtime unchanged:
// their number, owned data and referred data survive being moved up.
TEST(IntegrationError, CallerKindsKeepTheirData) {
  int transport_state = 0;
  struct Case {
    const char* name;
    E::Payload payload;
    int number;
  } cases[] = {
      {"nothing", E::Unspecified{}, 0},
      {"two texts", E::Detailed{"refused", "by peer"}, 4},
      {"optional and text", E::ProviderMessage{std::nullopt, "busy"}, 15},
      {"text and list", E::InvalidFields{"input", {"a", "b"}}, 16},
      {"pairs", E::Headers{{{"Retry-After", "5"}}}, 17},
      {"referred data", E::Transport{&transport_state, "socket"}, 20},
      {"caller data", E::Caller{&transport_state, "aborted"}, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    E made(c.payload);
    E passed_up = std::move(made);
    EXPECT_EQ(passed_up.kind_number(), c.number);
    EXPECT_TRUE(passed_up.payload() == c.payload);
  }
}

}  // namespace
}  // namespace korvela::catalog
