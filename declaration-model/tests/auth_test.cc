/*
 * Checks how `read_auth` and `read_placement_file` turn JSON text into values, and the exact
 * message each gives on a fault. Most tests are tables: a row holds the input, then either the
 * value it must read as, or an empty value and the message. The tables go to `expect_readings`
 * with the reader under test, while the split variant reader is called directly. Messages are
 * compared word for word, so a change of wording or of the order of checks shows up here.
 */
#include "declaration-model/auth.h"

#include <gtest/gtest.h>

#include "declaration-model/tests/read_cases.h"

namespace korvela::model {
namespace {

namespace json = platform::json;

// `prefix` is optional so that a row can tell a prefix that was not given from one that was given
// as text. The members not named here keep their defaults.
PlacementFile header(std::string field, std::string name, std::optional<std::string> prefix) {
  return {.variant = PlacementFile::Variant::header, .field = field, .name = name, .prefix = prefix};
}
// Serves the variants without a prefix: query, body and path. Given the header variant, it would
// describe a header whose prefix is absent.
PlacementFile placed(PlacementFile::Variant variant, std::string field, std::string name) {
  return {.variant = variant, .field = field, .name = name};
}
// Basic placements carry a username and a password in place of `field` and `name`, which stay at
// their defaults.
PlacementFile basic(std::string username, std::string password) {
  return {.variant = PlacementFile::Variant::basic, .username = username, .password = password};
}

// Auth is keyed by its variant: an object with exactly one key, whose value must be an object for
// `header` and `query` and a list for `fields`. A bare string names a variant with no value, which
// all three refuse.
TEST(AuthReader, ReadsTheThreeFormsOfAuth) {
  using V = Auth::Variant;
  // An empty `prefix` equals the default, so the first row's expected value leaves it out, yet the
  // key itself must be given. The row with both `header` and `query` holds empty objects, which
  // would each lack a `name`; its message shows that the single key is checked before the content.
  // The list of placements takes the object and array forms side by side.
  const ReadCase<Auth> cases[] = {
      {R"({"header":{"name":"X-API-KEY","prefix":""}})", Auth{.variant = V::header, .name = "X-API-KEY"}},
      {R"({"header":{"prefix":"Bearer ","name":"Authorization"}})",
       Auth{.variant = V::header, .name = "Authorization", .prefix = "Bearer "}},
      {R"({"query":{"name":"api_key"}})", Auth{.variant = V::query, .name = "api_key"}},
      {R"({"fields":[]})", Auth{.variant = V::fields}},
      {R"({"fields":[{"field":"api_key","in":"body","name":"api_key"},["basic","user","pass"]]})",
       Auth{.variant = V::fields,
            .placements = {placed(PlacementFile::Variant::body, "api_key", "api_key"), basic("user", "pass")}}},

      {R"({"header":{"name":"X-API-KEY"}})", {}, "missing field `prefix`"},
      {R"({"header":{"prefix":""}})", {}, "missing field `name`"},
      {R"({"header":{"name":"a","prefix":"","query":"b"}})", {}, "unknown field `query`, expected `name` or `prefix`"},
      {R"({"header":{"name":7,"prefix":""}})", {}, "invalid type: number, expected a string"},
      {R"({"query":{"name":"k","prefix":"p"}})", {}, "unknown field `prefix`, expected `name`"},
      {R"({"query":{}})", {}, "missing field `name`"},
      {R"("header")", {}, "invalid type: unit variant, expected struct variant"},
      {R"("query")", {}, "invalid type: unit variant, expected struct variant"},
      {R"({"header":"Authorization"})", {}, "invalid type: string \"Authorization\", expected struct variant"},
      {R"({"header":["Authorization",""]})", {}, "invalid type: sequence, expected struct variant"},
      {R"({"query":null})", {}, "invalid type: null, expected struct variant"},
      {R"("fields")", {}, "invalid type: unit variant, expected newtype variant"},
      {R"({"fields":{}})", {}, "invalid type: map, expected a sequence"},
      {R"({"fields":null})", {}, "invalid type: null, expected a sequence"},
      // A fault in any placement is the whole auth's.
      {R"({"fields":[{"in":"body","field":"a","name":"b"},{"in":"form"}]})", {},
       "unknown variant `form`, expected one of `header`, `query`, `body`, `path`, `basic`"},
      {R"({"cookie":{"name":"k"}})", {}, "unknown variant `cookie`, expected one of `header`, `query`, `fields`"},
      {R"({"header":{},"query":{}})", {}, "invalid value: map, expected map with a single key"},
      {R"(null)", {}, "invalid type: null, expected string or map"},
  };
  expect_readings<Auth>(cases, read_auth);
}

// This entry point takes the variant's name and an optional value, for a caller that has already
// separated the two.
TEST(AuthReader, ReadsAVariantAlreadySplitFromItsValue) {
  auto query = read_auth_variant("query", parse_json(R"({"name":"k"})"));
  // Stops the test on a failed read, since the next check dereferences the result.
  ASSERT_TRUE(query.ok()) << query.error().message;
  // The inner parentheses keep the commas of the braced value from being taken as separators of
  // macro arguments.
  EXPECT_TRUE(*query == (Auth{.variant = Auth::Variant::query, .name = "k"}));

  // No value at all stands for the bare string form, so the message equals the one `read_auth`
  // gives for `"fields"`.
  auto bare = read_auth_variant("fields", std::nullopt);
  ASSERT_FALSE(bare.ok());
  EXPECT_EQ(bare.error().message, "invalid type: unit variant, expected newtype variant");
}

// Here the variant is named by the member `in`, beside the variant's own members, and it may stand
// at any place among them. Its value is matched with regard to case, so `Header` is unknown.
TEST(PlacementReader, ObjectFormIsTaggedByIn) {
  using V = PlacementFile::Variant;
  // The tag decides which keys are allowed, and it is left out of the lists of expected keys: a
  // header names `field`, `name` and `prefix`, a path only the first two. A null prefix counts as
  // not given. A wrong tag is described as plain "number", while a wrong member also shows its
  // value, as in "integer `1`".
  const ReadCase<PlacementFile> cases[] = {
      {R"({"in":"header","field":"k","name":"X-Key"})", header("k", "X-Key", std::nullopt)},
      {R"({"field":"k","name":"Authorization","prefix":"Bearer ","in":"header"})",
       header("k", "Authorization", "Bearer ")},
      {R"({"field":"k","in":"header","name":"X","prefix":null})", header("k", "X", std::nullopt)},
      {R"({"in":"query","field":"k","name":"api_key"})", placed(V::query, "k", "api_key")},
      {R"({"in":"path","field":"account","name":"account_id"})", placed(V::path, "account", "account_id")},
      {R"({"password":"p","in":"basic","username":"u"})", basic("u", "p")},

      {R"({"field":"a","name":"b"})", {}, "missing field `in`"},
      {R"({})", {}, "missing field `in`"},
      // The tag is looked for before any other member is judged.
      {R"({"x":1,"in":"form"})", {}, "unknown variant `form`, expected one of `header`, `query`, `body`, `path`, `basic`"},
      {R"({"in":1,"field":"a"})", {}, "invalid type: number, expected variant identifier"},
      {R"({"in":null})", {}, "invalid type: null, expected variant identifier"},
      {R"({"in":"Header","field":"a","name":"b"})", {},
       "unknown variant `Header`, expected one of `header`, `query`, `body`, `path`, `basic`"},
      {R"({"in":"basic","username":"u"})", {}, "missing field `password`"},
      {R"({"in":"header","name":"n"})", {}, "missing field `field`"},
      {R"({"in":"path","field":"a","name":"b","prefix":"x"})", {}, "unknown field `prefix`, expected `field` or `name`"},
      {R"({"in":"header","field":"a","name":"b","x":1})", {},
       "unknown field `x`, expected one of `field`, `name`, `prefix`"},
      {R"({"in":"basic","field":"a"})", {}, "unknown field `field`, expected `username` or `password`"},
      // The members other than the tag keep their order: the first fault wins.
      {R"({"in":"query","name":1,"field":true})", {}, "invalid type: integer `1`, expected a string"},
      {R"({"field":true,"name":1,"in":"query"})", {}, "invalid type: boolean `true`, expected a string"},
  };
  expect_readings<PlacementFile>(cases, read_placement_file);
}

// The tag is element 0 and the variant's fields follow in declared order, so an empty array is
// reported as a missing `in` and not as a wrong length.
TEST(PlacementReader, ArrayFormStartsWithTheTag) {
  using V = PlacementFile::Variant;
  // Lengths count only what follows the tag: `["query","a"]` has two elements but fails with
  // "invalid length 1". A header may end before its optional prefix, unlike an array read by the
  // shared record reader, where an optional field still needs an element. With `["header","k"]`
  // the reading stops at `name`, and the message still counts all 3 fields.
  const ReadCase<PlacementFile> cases[] = {
      {R"(["header","k","X-Key"])", header("k", "X-Key", std::nullopt)},
      {R"(["header","k","X-Key","Token "])", header("k", "X-Key", "Token ")},
      {R"(["header","k","X-Key",null])", header("k", "X-Key", std::nullopt)},
      {R"(["body","k","key"])", placed(V::body, "k", "key")},
      {R"(["basic","u","p"])", basic("u", "p")},

      {R"([])", {}, "missing field `in`"},
      {R"([1,"a","b"])", {}, "invalid type: number, expected variant identifier"},
      {R"(["cookie","a","b"])", {}, "unknown variant `cookie`, expected one of `header`, `query`, `body`, `path`, `basic`"},
      {R"(["query","a"])", {}, "invalid length 1, expected struct variant PlacementFile::Query with 2 elements"},
      {R"(["basic"])", {}, "invalid length 0, expected struct variant PlacementFile::Basic with 2 elements"},
      {R"(["header","k"])", {}, "invalid length 1, expected struct variant PlacementFile::Header with 3 elements"},
      {R"(["query","a","b","c"])", {}, "invalid length 3, expected 2 elements in sequence"},
      {R"(["header","a","b","c","d"])", {}, "invalid length 4, expected 3 elements in sequence"},
      {R"(["path",7,"b"])", {}, "invalid type: integer `7`, expected a string"},
  };
  expect_readings<PlacementFile>(cases, read_placement_file);
}

// A placement's content shows a number with its value and its class, so the rows walk along the
// edges of the ranges and then repeat the wording for a number inside a member.
TEST(PlacementReader, NumbersAreDescribedByWhatAPlacementCanHold) {
  // 18446744073709551615 is 2^64 - 1 and is a plain integer; one more is marked `u128`, up to
  // 2^128 - 1. On the negative side `i128` reaches down to -2^127. One step past either end the
  // value is treated as a map, hence the missing `in` at the top and "map" inside a member.
  // Spelling matters as well as size: 2.5 is a floating point, while 2.50 and 1e3 take the map
  // path.
  const ReadCase<PlacementFile> cases[] = {
      {R"(5)", {}, "invalid type: integer `5`, expected internally tagged enum PlacementFile"},
      {R"(-3)", {}, "invalid type: integer `-3`, expected internally tagged enum PlacementFile"},
      {R"(18446744073709551615)", {},
       "invalid type: integer `18446744073709551615`, expected internally tagged enum PlacementFile"},
      {R"(340282366920938463463374607431768211455)", {},
       "invalid type: integer `340282366920938463463374607431768211455` as u128, expected internally tagged enum "
       "PlacementFile"},
      {R"(-170141183460469231731687303715884105728)", {},
       "invalid type: integer `-170141183460469231731687303715884105728` as i128, expected internally tagged enum "
       "PlacementFile"},
      {R"(2.5)", {}, "invalid type: floating point `2.5`, expected internally tagged enum PlacementFile"},
      {R"(-0.001)", {}, "invalid type: floating point `-0.001`, expected internally tagged enum PlacementFile"},
      // Numbers beyond those forms cannot be held as numbers.
      {R"(340282366920938463463374607431768211456)", {}, "missing field `in`"},
      {R"(-170141183460469231731687303715884105729)", {}, "missing field `in`"},
      {R"(2.50)", {}, "missing field `in`"},
      {R"(1e3)", {}, "missing field `in`"},
      {R"(true)", {}, "invalid type: boolean `true`, expected internally tagged enum PlacementFile"},
      {R"("x")", {}, "invalid type: string \"x\", expected internally tagged enum PlacementFile"},
      {R"(null)", {}, "invalid type: null, expected internally tagged enum PlacementFile"},
      // Inside the content the same descriptions hold.
      {R"({"in":"query","field":-7,"name":"b"})", {}, "invalid type: integer `-7`, expected a string"},
      {R"({"in":"query","field":1.5,"name":"b"})", {}, "invalid type: floating point `1.5`, expected a string"},
      {R"({"in":"query","field":18446744073709551616,"name":"b"})", {},
       "invalid type: integer `18446744073709551616` as u128, expected a string"},
      {R"({"in":"query","field":1.50,"name":"b"})", {}, "invalid type: map, expected a string"},
      {R"({"in":"query","field":[],"name":"b"})", {}, "invalid type: sequence, expected a string"},
      {R"({"in":"query","field":"a\"b","name":null})", {}, "invalid type: null, expected a string"},
  };
  expect_readings<PlacementFile>(cases, read_placement_file);
}

}  // namespace
}  // namespace korvela::model
