/*
 * Exercises the checks behind read_connector_file by editing a valid sample file and reading the
 * result as a whole. Tests of accepted files compare the records that come out; tests of refused
 * files hold tables of FaultCase, each with a name, an edited text, the pointer where the fault is
 * filed and its message, and hand them to expect_faults. Since the reader stops at the first
 * fault, a case with two faults also fixes which check runs first. In the sample, method 0 is
 * `find`, a POST, and method 1 is `lists`, a GET whose path has the placeholder {team}; the file's
 * version is 3.
 */
#include "declaration-catalog/declaration_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "declaration-catalog/read_connector_file.h"
#include "declaration-catalog/tests/sample_files.h"

namespace korvela::catalog {
namespace {

// Expected wherever a pointer is refused. Some members also refuse the empty pointer with this
// text, while others accept it as the whole document.
constexpr const char* kPointer = "a JSON pointer starts with `/`";
// Filed at the input itself and not at one of its members, because the fault lies in the
// combination.
constexpr const char* kOneSource = "an input is a value, a row_value, or an object with its depends_on";
// One text for two faults, a size of 0 and a cursor next to the page, so a case must break just
// one of them to show which was found.
constexpr const char* kPageRule = "a page of at least one item, and no cursor beside it";
// Four levels of children below an input's child.
constexpr const char* kNestedChildren = R"([{"key": "a", "type": "object", "description": "A", "children": [
    {"key": "b", "type": "object", "description": "B", "children": [
    {"key": "c", "type": "object", "description": "C", "children": [
    {"key": "d", "type": "string", "description": "D"}]}]}]}])";

// The sample with every section that the checks turn into records: a miss match,
// error entries, pages, tombstones, headers, file-level outputs, object inputs
// and a page-number object.
std::string loaded() {
  // Several edits depend on each other. The pages section is allowed only because method 1 is made
  // to paginate, and the object's page input needs the query field `page` of kind integer that the
  // same list of edits adds. The tombstone for `*` uses 3, the highest version the file allows.
  // Dropping one edit of such a pair turns the sample into a refused file.
  return edited({
      {"/miss", R"({"at": "/status", "equals": "none"})"},
      {"/errors", R"([{"status": 429, "class": "rate_limited", "note": "slow down"},
                      {"status": 400, "class": "invalid_input", "body": {"at": "/error/code", "equals": "bad"}}])"},
      {"/methods/1/pagination", R"("page")"},
      {"/pages", R"({"items": ["/data", "/rows"], "cursor": "/next"})"},
      {"/methods/0/inputs/0/object", R"("lists")"},
      {"/methods/0/inputs/0/depends_on", R"(["team"])"},
      {"/methods/0/inputs/1/row_value", "true"},
      {"/methods/0/inputs/2", R"({"key": "note", "type": "template", "description": "Note"})"},
      {"/methods/0/outputs/1", R"({"to": "tags", "from": ["", "/tags"], "kind": {"join": ""}})"},
      {"/methods/1/inputs/0/accepts", R"("value_only")"},
      {"/methods/1/inputs/1", R"({"key": "page", "type": "integer", "description": "Page"})"},
      {"/methods/1/fields/1", R"({"input": "page", "in": "query", "kind": "integer"})"},
      {"/methods/1/fields/2", R"({"input": "all", "wire": "include", "in": "query", "kind": {"flag": "1"}})"},
      {"/methods/1/within", R"("/data")"},
      {"/methods/1/unmet", R"("a team")"},
      {"/objects/0/page", R"({"input": "page", "current": "/page", "size": 25})"},
      {"/outputs", R"([{"to": "ok", "from": ["/valid"], "kind": {"bool_text": ["valid", "invalid"]}}])"},
      {"/tombstones", R"([{"method": "*", "removed_in": 3, "reason": "moved", "replacement": "find"},
                          {"method": "lists", "removed_in": 1, "reason": "r"}])"},
      {"/headers", R"({"X-Trace": " on ", "Accept": "application/json"})"},
  });
}

// The expected values differ from the written ones in places, and those differences are the point
// of the test: they show what the checks drop, order or fill in.
TEST(DeclarationChecks, ACheckedFileKeepsWhatItsSectionsDeclare) {
  auto read = read_connector_file(loaded());
  // Must be an ASSERT, since the next line dereferences the result.
  ASSERT_TRUE(read.ok()) << shown(read.error());
  const ConnectorDeclaration& d = *read;

  EXPECT_EQ(d.miss, (Match{"/status", "none"}));
  ASSERT_EQ(d.errors.size(), 2u);
  // The note "slow down" is read but has no place in the record, and an entry without a body gets
  // no match.
  EXPECT_EQ(d.errors[0], (DeclaredError{429, model::ErrorClass::rate_limited, std::nullopt}));
  EXPECT_EQ(d.errors[1], (DeclaredError{400, model::ErrorClass::invalid_input, Match{"/error/code", "bad"}}));
  EXPECT_EQ(d.pages, (DeclaredPages{{"/data", "/rows"}, "/next"}));
  // The headers come out in the order of their names although the file writes X-Trace first, and
  // the spaces around "on" are kept.
  EXPECT_EQ(d.headers, (std::vector<DeclaredHeader>{{"Accept", "application/json"}, {"X-Trace", " on "}}));
  // A tombstone without a replacement holds nullopt, not an empty text.
  EXPECT_EQ(d.tombstones, (std::vector<Tombstone>{{"*", "moved", 3, "find"}, {"lists", "r", 1, std::nullopt}}));
  model::OutputKindFile bool_text{model::OutputKindFile::Variant::bool_text, "", {"valid", "invalid"}};
  EXPECT_EQ(d.outputs, (std::vector<DeclaredOutput>{{bool_text, "ok", {"/valid"}}}));

  // The methods are indexed below, so their count is asserted first.
  ASSERT_EQ(d.methods.size(), 2u);
  const MethodDeclaration& find = d.methods[0];
  EXPECT_EQ(find.id, "find");
  EXPECT_EQ(find.unmet, "inputs");
  EXPECT_FALSE(find.within.has_value());
  EXPECT_EQ(find.fields, (std::vector<RequestField>{{{RequestFieldKind::Text{}}, "email", "email", model::PlaceFile::body}}));
  model::OutputKindFile join{model::OutputKindFile::Variant::join, "", {}};
  // The empty pointer is valid as a source of an output and as the pointer of a join. Other
  // members, such as a rule's `at`, refuse it.
  EXPECT_EQ(find.outputs[1], (DeclaredOutput{join, "tags", {"", "/tags"}}));
  const MethodDeclaration& lists = d.methods[1];
  EXPECT_EQ(lists.unmet, "a team");
  EXPECT_EQ(lists.within, "/data");
  // The second and third texts are the input and its name on the wire. A field that writes no wire
  // name takes the input's, as `page` does, while `all` is sent as `include`.
  EXPECT_EQ(lists.fields, (std::vector<RequestField>{
                              {{RequestFieldKind::Text{}}, "team", "team", model::PlaceFile::path},
                              {{RequestFieldKind::Integer{}}, "page", "page", model::PlaceFile::query},
                              {{RequestFieldKind::Flag{"1"}}, "all", "include", model::PlaceFile::query},
                          }));

  const std::vector<IntegrationInput>& inputs = d.catalog.methods[0].inputs;
  // An input that names an object keeps the inputs it depends on together with the object's name,
  // in one source.
  EXPECT_EQ(inputs[0].source, (InputSource{InputSource::Object{"lists", {"team"}}}));
  EXPECT_EQ(inputs[1].source, (InputSource{InputSource::RowValue{}}));
  // The child of a row_value input is still a plain value: the source is not inherited.
  EXPECT_EQ(inputs[1].children[0].source, (InputSource{InputSource::Value{}}));
  // `value_only` leaves just the middle one of the three flags set.
  const IntegrationInput& team = d.catalog.methods[1].inputs[0];
  EXPECT_EQ((std::array{team.accepts_field, team.accepts_value, team.accepts_template}),
            (std::array{false, true, false}));

  ASSERT_EQ(d.objects.size(), 1u);
  EXPECT_EQ(d.objects[0].id, "/id");
  EXPECT_EQ(d.objects[0].page, (Page{"page", "/page", 25}));
}

// What an input accepts, by its type and its "accepts".
TEST(DeclarationChecks, AnInputAcceptsByItsTypeUnlessItSaysOtherwise) {
  // The type alone decides the flags in the first two cases, where only `template` adds the third.
  // The other three cases write "accepts" and show that it wins in both directions: it takes the
  // template flag from a template input and gives it to a string input.
  struct Case {
    const char* type;
    std::optional<std::string_view> accepts;
    std::array<bool, 3> flags;  // field, value, template
  } cases[] = {
      {"string", std::nullopt, {true, true, false}},
      {"template", std::nullopt, {true, true, true}},
      {"template", R"("field_or_value")", {true, true, false}},
      {"string", R"("value_only")", {false, true, false}},
      {"string", R"("template")", {true, true, true}},
  };
  for (const Case& c : cases) {
    // "-" marks a case that writes no "accepts" in the trace of a failure.
    SCOPED_TRACE(std::string(c.type) + " " + std::string(c.accepts.value_or("-")));
    // An edit takes JSON text, so the type needs its quotes.
    std::string type = std::string("\"") + c.type + "\"";
    // The "accepts" edit is left out altogether when the case has none, because a missing member
    // is what the first two cases are about.
    auto read = read_connector_file(c.accepts ? edited({{"/methods/1/inputs/0/type", type},
                                                        {"/methods/1/inputs/0/accepts", *c.accepts}})
                                              : edited({{"/methods/1/inputs/0/type", type}}));
    ASSERT_TRUE(read.ok()) << shown(read.error());
    const IntegrationInput& input = read->catalog.methods[1].inputs[0];
    EXPECT_EQ((std::array{input.accepts_field, input.accepts_value, input.accepts_template}), c.flags);
  }
}

// A request field keeps its kind's payload; the kinds are numbered in an order
// of their own, with list last.
TEST(DeclarationChecks, ARequestFieldKeepsItsKindAndPayload) {
  // `position` fixes the index of each alternative in the variant. The reader's own message about
  // an unknown kind lists `list` sixth, before `fixed`, whereas here it has index 9, so the two
  // orders must not be taken for one another. Inserting an alternative in the middle would shift
  // the indexes after it and fail here.
  struct Case {
    std::string_view kind;
    RequestFieldKind expected;
    std::size_t position;
  } cases[] = {
      {R"("text")", {RequestFieldKind::Text{}}, 0},
      {R"("integer")", {RequestFieldKind::Integer{}}, 1},
      {R"("number")", {RequestFieldKind::Number{}}, 2},
      {R"("bool")", {RequestFieldKind::Bool{}}, 3},
      {R"("id")", {RequestFieldKind::Id{}}, 4},
      {R"({"fixed": ""})", {RequestFieldKind::Fixed{""}}, 5},
      {R"({"choice": ["a", "b"]})", {RequestFieldKind::Choice{{"a", "b"}}}, 6},
      {R"({"flag": "auto"})", {RequestFieldKind::Flag{"auto"}}, 7},
      {R"({"bool_or": true})", {RequestFieldKind::BoolOr{true}}, 8},
      {R"("list")", {RequestFieldKind::List{}}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto read = read_connector_file(edited({{"/methods/0/fields/0/kind", c.kind}}));
    ASSERT_TRUE(read.ok()) << shown(read.error());
    const RequestFieldKind& kind = read->methods[0].fields[0].kind;
    // Comparing the whole kind covers the payload as well: the choices in order, the text of a
    // flag and the value of bool_or.
    EXPECT_EQ(kind, c.expected);
    // Equality alone would still hold if the alternatives were reordered, so the index is compared
    // separately.
    EXPECT_EQ(kind.form.index(), c.position);
  }
}

// Files that break no rule, though each comes close to one.
TEST(DeclarationChecks, AcceptsWhatTheRulesAllow) {
  // The cases sit at the edge of a rule. Statuses 400 and 599 are the outer limits of the error
  // table. In the path with "{open" the unclosed brace makes no placeholder, so filling {team} is
  // enough. A path field fills a placeholder by its wire name, which is why the input may be
  // called `other`. An empty depends_on counts as none, beside a row_value as well as beside an
  // object. In the last case the cursor's input `after` is known only from a query field.
  const std::string cases[] = {
      edited({{"/errors", R"([{"status": 400, "class": "auth_failed"}, {"status": 599, "class": "provider_error"}])"}}),
      edited({{"/methods/1/pagination", R"("page")"}, {"/pages", R"({"items": ["/data"], "cursor": "/next"})"}}),
      edited({{"/methods/1/path", R"("/lists/{team}/{open")"}}),
      edited({{"/methods/1/fields/0", R"({"input": "other", "wire": "team", "in": "path", "kind": "id"})"}}),
      edited({{"/methods/0/fields/0/kind", R"({"fixed": ""})"}}),
      edited({{"/methods/1/inputs/0/row_value", "true"}, {"/methods/1/inputs/0/depends_on", "[]"}}),
      edited({{"/methods/1/inputs/0/object", R"("lists")"}, {"/methods/1/inputs/0/depends_on", "[]"}}),
      edited({{"/tombstones", R"([{"method": "*", "removed_in": 3, "reason": "r"}])"}}),
      edited({{"/methods/1/inputs/1", R"({"key": "page", "type": "integer", "description": "Page"})"},
              {"/objects/0/page", R"({"input": "page", "current": "/page", "size": 1})"},
              {"/methods/1/fields/1", R"({"input": "page", "in": "query", "kind": "number"})"}}),
      edited({{"/objects/0/cursor", R"({"input": "after", "next": "/next"})"},
              {"/methods/1/fields/1", R"({"input": "after", "in": "query", "kind": "text"})"}}),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    auto read = read_connector_file(text);
    // EXPECT lets the loop go on, so one run shows every refused case.
    EXPECT_TRUE(read.ok()) << shown(read.error());
  }
}

// Besides the lower bound of the rates, this goes through the catalog's pointers one by one, since
// each has its own place to be filed at.
TEST(DeclarationChecks, ChecksRatesAndPointersOfTheCatalog) {
  // In "requests before window" the edits name window_ms first, yet the fault is filed at
  // requests_per_minute: the order is that of the checks and not of the edits. "rule at" shows
  // that the empty pointer is refused there. In "output paths" the first entry is fine, so the
  // pointer must end in index 1 and not stop at the array.
  const FaultCase cases[] = {
      {"requests per minute 0", edited({{"/rate_limit/requests_per_minute", "0"}}), "/rate_limit/requests_per_minute",
       "from 1"},
      {"window 0", edited({{"/rate_limit/window_ms", "0"}}), "/rate_limit/window_ms", "from 1"},
      {"requests before window", edited({{"/rate_limit/window_ms", "0"}, {"/rate_limit/requests_per_minute", "0"}}),
       "/rate_limit/requests_per_minute", "from 1"},
      {"method window 0", edited({{"/methods/1/rate_limit/window_ms", "0"}}), "/methods/1/rate_limit/window_ms",
       "from 1"},
      {"result field", edited({{"/results/person/fields/0/from", R"("email")"}}), "/results/person/fields/0/from",
       kPointer},
      {"rule at", edited({{"/results/person/rules/0/at", R"("")"}}), "/results/person/rules/0/at", kPointer},
      {"settled code", edited({{"/results/person/settled/0/code", R"({"at": "code", "equals": "x"})"}}),
       "/results/person/settled/0/code/at", kPointer},
      {"result path", edited({{"/methods/0/result_path", R"("data")"}}), "/methods/0/result_path", kPointer},
      {"output paths", edited({{"/methods/0/output_paths", R"(["/a", "b"])"}}), "/methods/0/output_paths/1",
       kPointer},
  };
  expect_faults(cases);
}

// An input may name an object in `object` or in `properties_from`, and both must name one that the
// file declares. `lists` is the name of an object as well as the id of a method, so a case that
// uses it here means the object.
TEST(DeclarationChecks, ChecksDeclaredInputs) {
  // Three cases hold two faults each or reach deep, and fix the order of the walk. In "children
  // first" the parent and its child both name the unknown `people`, and the child is reported. In
  // "properties from before source" the stray depends_on is a fault too, but the unknown object
  // comes first. "deep child" puts the fault on the innermost input `d`, so its pointer is built
  // through five levels of children.
  const FaultCase cases[] = {
      {"properties from", edited({{"/methods/0/inputs/0/properties_from", R"("people")"}}),
       "/methods/0/inputs/0/properties_from", "`people` is not an object of this file"},
      {"object", edited({{"/methods/1/inputs/0/object", R"("teams")"}}), "/methods/1/inputs/0/object",
       "`teams` is not an object of this file"},
      {"row value with depends on",
       edited({{"/methods/1/inputs/0/row_value", "true"}, {"/methods/1/inputs/0/depends_on", R"(["a"])"}}),
       "/methods/1/inputs/0", kOneSource},
      {"row value with object",
       edited({{"/methods/1/inputs/0/row_value", "true"}, {"/methods/1/inputs/0/object", R"("lists")"}}),
       "/methods/1/inputs/0", kOneSource},
      {"depends on without object", edited({{"/methods/1/inputs/0/depends_on", R"(["a"])"}}), "/methods/1/inputs/0",
       kOneSource},
      {"children first",
       edited({{"/methods/0/inputs/1/properties_from", R"("people")"},
               {"/methods/0/inputs/1/children/0/object", R"("people")"}}),
       "/methods/0/inputs/1/children/0/object", "`people` is not an object of this file"},
      {"properties from before source",
       edited({{"/methods/1/inputs/0/properties_from", R"("people")"}, {"/methods/1/inputs/0/depends_on", R"(["a"])"}}),
       "/methods/1/inputs/0/properties_from", "`people` is not an object of this file"},
      // A pointer longer than most, past the length a pointer holds without the heap.
      {"deep child",
       edited({{"/methods/0/inputs/1/children/0/children", kNestedChildren},
               {"/methods/0/inputs/1/children/0/children/0/children/0/children/0/children/0/properties_from",
                R"("people")"}}),
       "/methods/0/inputs/1/children/0/children/0/children/0/children/0/children/0/properties_from",
       "`people` is not an object of this file"},
  };
  expect_faults(cases);
}

// Two kinds of failure are told apart by their pointer. What cannot be read as a record is filed
// at the value that was being read, and what reads well but breaks a rule is filed at the member
// that breaks it.
TEST(DeclarationChecks, ChecksTheMissMatchAndTheErrorTable) {
  // Status 399 and status 600 lie just outside the limits and are filed at the status. Status
  // 70000 already fails while the entry is read, so it is filed at the entry, and at index 1
  // because the first entry is valid. "status before class" breaks both rules and reports the
  // status. `internal` and `provider_circuit_open` are classes that the reader knows, but a file
  // may not give them as the meaning of a vendor's answer.
  const FaultCase cases[] = {
      {"miss reader", edited({{"/miss", R"("x")"}}), "/miss", R"(invalid type: string "x", expected struct Match)"},
      {"miss without equals", edited({{"/miss", R"({"at": "/status"})"}}), "/miss", "missing field `equals`"},
      {"miss pointer", edited({{"/miss", R"({"at": "status", "equals": "none"})"}}), "/miss/at", kPointer},
      {"status 399", edited({{"/errors", R"([{"status": 399, "class": "auth_failed"}])"}}), "/errors/0/status",
       "a 4xx or 5xx status"},
      {"status 600", edited({{"/errors", R"([{"status": 600, "class": "auth_failed"}])"}}), "/errors/0/status",
       "a 4xx or 5xx status"},
      {"status before class", edited({{"/errors", R"([{"status": 399, "class": "internal"}])"}}), "/errors/0/status",
       "a 4xx or 5xx status"},
      {"circuit open", edited({{"/errors", R"([{"status": 503, "class": "provider_circuit_open"}])"}}),
       "/errors/0/class", "`provider_circuit_open` is not a vendor answer"},
      {"internal", edited({{"/errors", R"([{"status": 500, "class": "internal"}])"}}), "/errors/0/class",
       "`internal` is not a vendor answer"},
      {"body pointer", edited({{"/errors", R"([{"status": 400, "class": "invalid_input", "body": {"at": "e", "equals": "x"}}])"}}),
       "/errors/0/body/at", kPointer},
      {"body reader", edited({{"/errors", R"([{"status": 400, "class": "invalid_input", "body": "x"}])"}}),
       "/errors/0/body", R"(invalid type: string "x", expected struct Match)"},
      {"entry reader", edited({{"/errors", R"([{"status": 401, "class": "auth_failed"}, {"status": 70000, "class": "forbidden"}])"}}),
       "/errors/1", "invalid number"},
  };
  expect_faults(cases);
}

// The rule works in both directions: pages without a method that paginates are refused, and so is
// a method that paginates without pages.
TEST(DeclarationChecks, ChecksPagesAgainstTheMethodsThatPaginate) {
  // The message names the first method that causes the demand, and that depends on the demand.
  // When pages are missing and both methods paginate, it is `find`. When only the cursor is
  // missing, `find` is passed over because it pages by "page", and `lists` is named. A cursor that
  // is not required is still checked as a pointer if it is written, as the last case shows.
  const FaultCase cases[] = {
      {"nothing paginates", edited({{"/pages", R"({"items": ["/data"]})"}}), "/pages", "no catalog method paginates"},
      {"pages missing", edited({{"/methods/1/pagination", R"("offset")"}}), "/pages", "required: `lists` paginates"},
      {"names the first that paginates",
       edited({{"/methods/0/pagination", R"("page")"}, {"/methods/1/pagination", R"("offset")"}}), "/pages",
       "required: `find` paginates"},
      {"reader", edited({{"/methods/1/pagination", R"("page")"}, {"/pages", R"({"items": "/data"})"}}), "/pages",
       R"(invalid type: string "/data", expected a sequence)"},
      {"no items", edited({{"/methods/1/pagination", R"("page")"}, {"/pages", R"({"items": []})"}}), "/pages/items",
       "at least one pointer"},
      {"item pointer", edited({{"/methods/1/pagination", R"("page")"}, {"/pages", R"({"items": ["/data", "rows"]})"}}),
       "/pages/items/1", kPointer},
      {"cursor missing", edited({{"/methods/1/pagination", R"("cursor")"}, {"/pages", R"({"items": ["/data"]})"}}),
       "/pages/cursor", "required: `lists` pages by cursor"},
      {"names the first by cursor",
       edited({{"/methods/0/pagination", R"("page")"}, {"/methods/1/pagination", R"("cursor")"},
               {"/pages", R"({"items": ["/data"]})"}}),
       "/pages/cursor", "required: `lists` pages by cursor"},
      {"cursor pointer", edited({{"/methods/1/pagination", R"("page")"}, {"/pages", R"({"items": ["/data"], "cursor": "next"})"}}),
       "/pages/cursor", kPointer},
  };
  expect_faults(cases);
}

// The checks of a method compare its fields with the verb and path from the catalog, so several
// cases edit the path or the verb and expect the fault at the fields.
TEST(DeclarationChecks, ChecksEachMethodsFieldsPathAndOutputs) {
  // "body of DELETE" empties the objects because the sample's object reads `lists`, which must be
  // a GET; otherwise that fault would come first. Its kind "nope" is never reached, as the place
  // is checked before the kind. With the wire name `teem` two things are wrong, a field without a
  // placeholder and {team} without a field, and the first is reported. "unclosed brace" leaves the
  // path with no placeholder at all, so the field `team` has nowhere to go. In "from pointer" the
  // empty pointer at index 0 passes and index 1 is refused.
  const FaultCase cases[] = {
      {"unknown key", edited({{"/methods/0/name", R"("x")"}}), "/methods/0",
       "unknown field `name`, expected one of `id`, `unmet`, `within`, `note`, `fields`, `outputs`"},
      {"field reader", edited({{"/methods/0/fields/0", R"({"input": "email", "kind": "text"})"}}),
       "/methods/0/fields/0", "missing field `in`"},
      {"body of GET", edited({{"/methods/1/fields/1", R"({"input": "team", "in": "body", "kind": "text"})"}}),
       "/methods/1/fields/1", "a GET request has no body"},
      {"body of DELETE",
       edited({{"/objects", "[]"}, {"/methods/1/verb", R"("DELETE")"},
               {"/methods/1/fields/1", R"({"input": "x", "in": "body", "kind": "nope"})"}}),
       "/methods/1/fields/1", "a DELETE request has no body"},
      {"kind reader", edited({{"/methods/0/fields/0/kind", R"("textual")"}}), "/methods/0/fields/0/kind",
       "unknown variant `textual`, expected one of `text`, `integer`, `number`, `bool`, `id`, `list`, `fixed`, "
       "`choice`, `flag`, `bool_or`"},
      {"empty choice", edited({{"/methods/0/fields/0/kind", R"({"choice": []})"}}), "/methods/0/fields/0/kind",
       "a choice needs at least one value"},
      {"wire not in path", edited({{"/methods/1/fields/0/wire", R"("teem")"}}), "/methods/1/fields",
       "the path names no {teem}"},
      {"placeholder unfilled", edited({{"/methods/1/fields", "[]"}}), "/methods/1/fields", "no path field fills {team}"},
      {"unclosed brace", edited({{"/methods/1/path", R"("/lists/{team")"}}), "/methods/1/fields",
       "the path names no {team}"},
      {"query field fills nothing", edited({{"/methods/1/fields/0/in", R"("query")"}}), "/methods/1/fields",
       "no path field fills {team}"},
      {"within", edited({{"/methods/0/within", R"("")"}}), "/methods/0/within", kPointer},
      {"output reader", edited({{"/methods/0/outputs/0/to", std::nullopt}}), "/methods/0/outputs/0",
       "missing field `to`"},
      {"no from", edited({{"/methods/0/outputs/0/from", "[]"}}), "/methods/0/outputs/0/from", "at least one pointer"},
      {"from pointer", edited({{"/methods/0/outputs/0/from", R"(["", "email"])"}}), "/methods/0/outputs/0/from/1",
       kPointer},
      {"output kind reader", edited({{"/methods/0/outputs/0/kind", R"({"bool_text": ["valid"]})"}}),
       "/methods/0/outputs/0/kind", "invalid length 1, expected tuple variant OutputKindFile::BoolText with 2 elements"},
      {"join pointer", edited({{"/methods/0/outputs/0/kind", R"({"join": "name"})"}}),
       "/methods/0/outputs/0/kind/join", kPointer},
      {"file outputs", edited({{"/outputs", R"([{"to": "a", "from": ["/a"], "kind": "text"}, {"to": "b", "from": ["b"], "kind": "text"}])"}}),
       "/outputs/1/from/0", kPointer},
  };
  // The last case uses the file-level outputs, which keep the same rules as a method's outputs
  // under a pointer of their own.
  expect_faults(cases);
}

// An object is listed by calling a GET method, so the inputs it sets must be known to that method.
// A query field written as a record is enough to make an input known; the array form of a field is
// not.
TEST(DeclarationChecks, ChecksObjectsAgainstTheMethodThatListsThem) {
  // The cases named "before" each hold two unknown inputs and together fix the order page_size,
  // cursor, page, params, fixed. A page input must also be a query field that carries a number:
  // `team` fails as a path field and a text field fails by its kind, while `id` passes, which is
  // why the later page cases use it. "page of 0" breaks only the size. "page beside cursor" has a
  // valid size of 5 and a cursor on the known input `team`, so only the pair is at fault.
  const FaultCase cases[] = {
      {"read is POST", edited({{"/objects/0/read", R"("find")"}}), "/objects/0/read",
       "`find` is not a GET method of this file"},
      {"read unknown", edited({{"/objects/0/read", R"("teams")"}}), "/objects/0/read",
       "`teams` is not a GET method of this file"},
      {"page size input", edited({{"/objects/0/page_size", R"({"input": "size", "size": 50})"}}),
       "/objects/0/page_size/input", "`size` is not an input of `lists`"},
      {"cursor input", edited({{"/objects/0/cursor", R"({"input": "after", "next": "/next"})"}}),
       "/objects/0/cursor/input", "`after` is not an input of `lists`"},
      {"page input", edited({{"/objects/0/page", R"({"input": "p", "current": "/page", "size": 10})"}}),
       "/objects/0/page/input", "`p` is not an input of `lists`"},
      {"param input", edited({{"/objects/0/params", R"([{"input": "team", "from": "a"}, {"input": "x", "from": "b"}])"}}),
       "/objects/0/params/1/input", "`x` is not an input of `lists`"},
      {"fixed input", edited({{"/objects/0/fixed", R"([{"input": "y", "value": "cursor"}])"}}),
       "/objects/0/fixed/0/input", "`y` is not an input of `lists`"},
      {"inputs in order",
       edited({{"/objects/0/fixed", R"([{"input": "y", "value": "v"}])"},
               {"/objects/0/page_size", R"({"input": "size", "size": 50})"}}),
       "/objects/0/page_size/input", "`size` is not an input of `lists`"},
      {"page size before cursor",
       edited({{"/objects/0/cursor", R"({"input": "after", "next": "/next"})"},
               {"/objects/0/page_size", R"({"input": "size", "size": 50})"}}),
       "/objects/0/page_size/input", "`size` is not an input of `lists`"},
      {"cursor before page",
       edited({{"/objects/0/page", R"({"input": "p", "current": "/page", "size": 10})"},
               {"/objects/0/cursor", R"({"input": "after", "next": "/next"})"}}),
       "/objects/0/cursor/input", "`after` is not an input of `lists`"},
      {"page before params",
       edited({{"/objects/0/params", R"([{"input": "x", "from": "b"}])"},
               {"/objects/0/page", R"({"input": "p", "current": "/page", "size": 10})"}}),
       "/objects/0/page/input", "`p` is not an input of `lists`"},
      {"params before fixed",
       edited({{"/objects/0/fixed", R"([{"input": "y", "value": "v"}])"},
               {"/objects/0/params", R"([{"input": "x", "from": "b"}])"}}),
       "/objects/0/params/0/input", "`x` is not an input of `lists`"},
      {"an array-form field is no query input",
       edited({{"/methods/1/fields/1", R"(["after", "after", "query", "text", "a note"])"},
               {"/objects/0/cursor", R"({"input": "after", "next": "/next"})"}}),
       "/objects/0/cursor/input", "`after` is not an input of `lists`"},
      {"page by a path input", edited({{"/objects/0/page", R"({"input": "team", "current": "/page", "size": 10})"}}),
       "/objects/0/page/input", "`team` is not a query field of `lists` that carries a number"},
      {"page by a text query",
       edited({{"/methods/1/fields/1", R"({"input": "page", "in": "query", "kind": "text"})"},
               {"/objects/0/page", R"({"input": "page", "current": "/page", "size": 10})"}}),
       "/objects/0/page/input", "`page` is not a query field of `lists` that carries a number"},
      {"items", edited({{"/objects/0/items", R"("data")"}}), "/objects/0/items", kPointer},
      {"label", edited({{"/objects/0/label", R"("")"}}), "/objects/0/label", kPointer},
      {"id", edited({{"/objects/0/id", R"("id")"}}), "/objects/0/id", kPointer},
      {"page of 0",
       edited({{"/methods/1/fields/1", R"({"input": "page", "in": "query", "kind": "id"})"},
               {"/objects/0/page", R"({"input": "page", "current": "/page", "size": 0})"}}),
       "/objects/0/page", kPageRule},
      {"page beside cursor",
       edited({{"/methods/1/fields/1", R"({"input": "page", "in": "query", "kind": "id"})"},
               {"/objects/0/page", R"({"input": "page", "current": "/page", "size": 5})"},
               {"/objects/0/cursor", R"({"input": "team", "next": "/next"})"}}),
       "/objects/0/page", kPageRule},
      {"page current",
       edited({{"/methods/1/fields/1", R"({"input": "page", "in": "query", "kind": "id"})"},
               {"/objects/0/page", R"({"input": "page", "current": "page", "size": 5})"}}),
       "/objects/0/page/current", kPointer},
      {"cursor next", edited({{"/objects/0/cursor", R"({"input": "team", "next": "next"})"}}), "/objects/0/cursor/next",
       kPointer},
  };
  expect_faults(cases);
}

// The limits depend on the sample's version: if that changes from 3, the bounds and the messages
// below change with it.
TEST(DeclarationChecks, ChecksTombstonesAgainstTheCatalogAndVersion) {
  // Versions 0 and 4 lie just outside the range from 1 to 3. The blank reason holds an ideographic
  // space, written as a JSON escape, so the test for blankness must know more than ASCII white
  // space. A tombstone for `*` may name a replacement, but it has to be a method of the catalog,
  // which `seek` is not. In "second entry" the first tombstone is valid at version 1, so the fault
  // must be filed at index 1.
  const FaultCase cases[] = {
      {"reader", edited({{"/tombstones", R"(["find"])"}}), "/tombstones/0",
       R"(invalid type: string "find", expected struct TombstoneFile)"},
      {"unknown method", edited({{"/tombstones", R"([{"method": "gone", "removed_in": 2, "reason": "r"}])"}}),
       "/tombstones/0/method", "`gone`: a removed method stays in the catalog, so what names it still reads"},
      {"removed in 0", edited({{"/tombstones", R"([{"method": "find", "removed_in": 0, "reason": "r"}])"}}),
       "/tombstones/0/removed_in", "a version from 1 to this file's version (3)"},
      {"removed later", edited({{"/tombstones", R"([{"method": "find", "removed_in": 4, "reason": "r"}])"}}),
       "/tombstones/0/removed_in", "a version from 1 to this file's version (3)"},
      {"blank reason", edited({{"/tombstones", R"([{"method": "find", "removed_in": 3, "reason": " \u3000 "}])"}}),
       "/tombstones/0/reason", "say why it was removed"},
      {"replaced by itself",
       edited({{"/tombstones", R"([{"method": "find", "removed_in": 3, "reason": "r", "replacement": "find"}])"}}),
       "/tombstones/0/replacement", "`find` is not another method of this catalog"},
      {"replaced by none",
       edited({{"/tombstones", R"([{"method": "*", "removed_in": 3, "reason": "r", "replacement": "seek"}])"}}),
       "/tombstones/0/replacement", "`seek` is not another method of this catalog"},
      {"second entry",
       edited({{"/tombstones", R"([{"method": "find", "removed_in": 1, "reason": "r"}, {"method": "x", "removed_in": 1, "reason": "r"}])"}}),
       "/tombstones/1/method", "`x`: a removed method stays in the catalog, so what names it still reads"},
  };
  expect_faults(cases);
}

// The passes of the declaration part run in a fixed order, so of two faults the
// earlier pass reports its own.
TEST(DeclarationChecks, TheSectionsAreCheckedInPassOrder) {
  // Each file has a fault in two sections, and the first seven cases overlap like links of a
  // chain: headers, test, miss, errors, pages, methods, tombstones, outputs. Together they fix the
  // whole sequence, so swapping two neighbouring passes in read_connector_file fails one of them.
  // The last case concerns the catalog part, where the inputs of the methods are checked before
  // the objects. A new pass needs a case against each of its neighbours.
  const FaultCase cases[] = {
      {"headers before test", edited({{"/headers", R"({"Host": "x"})"}, {"/test", R"({"verb": "GET", "path": "/"})"}}),
       "/headers/Host", "a header the request does not already send"},
      {"test before miss", edited({{"/test", R"({"verb": "GET", "path": "/"})"}, {"/miss", R"("x")"}}), "/test",
       "only a fields connection names a test"},
      {"miss before errors", edited({{"/miss", R"("x")"}, {"/errors", R"(["x"])"}}), "/miss",
       R"(invalid type: string "x", expected struct Match)"},
      {"errors before pages", edited({{"/errors", R"(["x"])"}, {"/pages", R"({"items": ["/a"]})"}}), "/errors/0",
       R"(invalid type: string "x", expected struct ErrorFile)"},
      {"pages before methods", edited({{"/pages", R"({"items": ["/a"]})"}, {"/methods/0/within", R"("")"}}), "/pages",
       "no catalog method paginates"},
      {"methods before tombstones",
       edited({{"/methods/1/within", R"("")"}, {"/tombstones", R"(["x"])"}}), "/methods/1/within", kPointer},
      {"tombstones before outputs", edited({{"/tombstones", R"(["x"])"}, {"/outputs", R"(["x"])"}}), "/tombstones/0",
       R"(invalid type: string "x", expected struct TombstoneFile)"},
      {"inputs before objects",
       edited({{"/methods/1/inputs/0/object", R"("teams")"}, {"/objects/0/read", R"("find")"}}),
       "/methods/1/inputs/0/object", "`teams` is not an object of this file"},
  };
  expect_faults(cases);
}

}  // namespace
}  // namespace korvela::catalog
