/*
 * Pins down the exact text that summarize_result makes from a tool result in JSON. A large table
 * of bodies and expected summaries covers how a shape is recognised, which shape wins when a body
 * fits several, and what stands in for members that are absent or of the wrong type. A second test
 * measures where long formula rows are cut, and a third covers the name helpers element_name and
 * join_element_names. JSON bodies are parsed through one helper, so a typing mistake in a test
 * body shows up as a failed parse with its text.
 */
#include "korvela-agent-mcp/src/lib/result_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::agent {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// parse the caller gets a default json::Value, so the test goes on and is still marked as failed.
json::Value parsed(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : json::Value();
}

// The members present decide the shape, and the order of the checks matters. A count needs a
// tableId beside it: {"count":4,"rows":[1]} has none and is described as a table window. Buckets
// win over matchCount. A matchCount counts only when it is written as an integer, so 1e3 beside
// rows gives the table text and "12" beside paths gives the JSON shape. A body that is itself an
// array or a string gets the fixed closing sentence.
TEST(ResultSummary, DescribesEachShapeWithItsDefaults) {
  // Numbers are judged by how they are written and by their range. For mergedFilterConditions, -1,
  // 1.5 and -0 print as ?, while 18446744073709551615, the largest unsigned 64-bit value, prints
  // in full. A totalRows of 9223372036854775808 is one above the signed 64-bit maximum and prints
  // as 0. A bucket count of 1.0 prints as 0 but -2 stays -2.
  struct Case {
    // A share is a fraction turned into whole percent: 0.125 becomes 12.5 and prints as 13%, 0.456
    // prints as 46%. A share of 1e307 times 100 no longer fits a double and prints as 0%. A
    // bucket's percent is printed as a number in its short form, so 1.50 reads 1.5%.
    std::string_view body;
    // Broken list elements mostly keep their line with placeholders: the bucket 7 reads "?: 0
    // (0%)". Choices without a name and continue paths that are not strings are left out instead.
    // A jsonFieldCount of 5 with two listed fields adds the hint about more paths, while -1 gives
    // way to the number of fields listed.
    std::string_view summary;
  } cases[] = {
      // Count wins over every later shape; tableId is required but not written.
      {R"({"count":12,"tableId":"t1","mergedFilterConditions":3,"buckets":[]})",
       "Count: 12 rows (merged 3 filter conditions)."},
      {R"({"count":"12","tableId":null})", R"(Count: "12" rows (merged ? filter conditions).)"},
      {R"({"count":1,"tableId":1,"mergedFilterConditions":-1})", "Count: 1 rows (merged ? filter conditions)."},
      {R"({"count":1,"tableId":1,"mergedFilterConditions":1.5})", "Count: 1 rows (merged ? filter conditions)."},
      {R"({"count":1,"tableId":1,"mergedFilterConditions":-0})", "Count: 1 rows (merged ? filter conditions)."},
      {R"({"count":1,"tableId":1,"mergedFilterConditions":18446744073709551615})",
       "Count: 1 rows (merged 18446744073709551615 filter conditions)."},
      {R"({"count":4,"rows":[1]})", "table: 1 of 0 rows. Rows are in structuredContent."},

      // Distribution.
      {R"({"fieldId":"status","totalRows":10,"blankRows":2,"truncated":true,"matchCount":1,)"
       R"("buckets":[{"value":"a","count":5,"percent":33.3},{"value":"b","count":3,"percent":50},7,)"
       R"({"value":1,"count":1.0,"percent":1e400},{"value":"c","percent":"9"}]})",
       "Distribution of status: 10 rows, 2 blank. Bucket list truncated to top values."
       "\na: 5 (33.3%)\nb: 3 (50%)\n?: 0 (0%)\n?: 0 (0%)\nc: 0 (0%)"},
      {R"({"buckets":[],"truncated":true,"totalRows":9223372036854775808,"blankRows":-0})",
       "Distribution of ?: 0 rows, 0 blank. Bucket list truncated to top values."},
      {R"({"buckets":[{"value":"x","count":-2,"percent":1.50}],"truncated":"yes"})",
       "Distribution of ?: 0 rows, 0 blank.\nx: -2 (1.5%)"},

      // Matches.
      {R"({"matchCount":120,"truncated":true,"limit":100})",
       "Found 120 matching rows (truncated to 100). Use count_only or narrow filter."},
      {R"({"matchCount":120,"truncated":true,"limit":"100"})",
       "Found 120 matching rows (truncated). Use count_only or narrow filter."},
      {R"({"matchCount":-3,"truncated":false,"limit":100})", "Found -3 matching rows."},
      {R"({"matchCount":1e3,"rows":[]})", "table: 0 of 0 rows. Rows are in structuredContent."},
      {R"({"matchCount":"12","paths":[]})", "Shape of ?: 0 paths across 0 sampled rows."},

      // JSON shape.
      {R"({"fieldId":"data","sampledRows":20,"paths":[{"path":"/a","type":"string","share":0.125,"example":"x"},)"
       R"({"path":"/b","type":"number","share":0.5,"example":5},{"path":"/c"},{"share":0.456},"p"]})",
       "Shape of data: 5 paths across 20 sampled rows.\n/a (string, 13% of rows) e.g. x"
       "\n/b (number, 50% of rows)\n/c (?, 0% of rows)\n? (?, 46% of rows)\n? (?, 0% of rows)"},
      {R"({"paths":[{"path":"/a","type":"t","share":1e307}],"sampledRows":-4})",
       "Shape of ?: 1 paths across 0 sampled rows.\n/a (t, 0% of rows)"},

      // Nodes.
      {R"({"nodes":[],"nodeCount":3,"path":"","truncated":true,"continuePaths":["/a","/b",4],"text":"full"})",
       "3 nodes under /. Truncated: descend with sub_path /a, /b. Full value in structuredContent.text."
       " Nodes are in structuredContent."},
      {R"({"nodes":null,"path":"/x","truncated":true,"text":1})",
       "0 nodes under /x. Truncated: descend with sub_path . Nodes are in structuredContent."},

      // Values.
      {R"({"values":[],"returned":5,"path":"/p","nextCursor":"c2"})",
       "5 values for /p (0 missing, 0 clipped). More with cursor c2. Values are in structuredContent."},
      {R"({"values":null,"returned":"5","missing":1,"clipped":"2","nextCursor":9})",
       R"("5" values for ? (1 missing, "2" clipped). Values are in structuredContent.)"},
      {R"({"values":[],"expression":"x"})", "Formula x:"},

      // Formula preview.
      {R"({"expression":"A+B","intentId":"i1","error":{"code":"x"},"summary":{"text":"ok"},)"
       R"("rows":[{"label":"r1","value":3},{"label":"r2","error":"bad","value":1},{"label":7},5],)"
       R"("help":["h1",{"k":1}],"explained":[2],"next":"go"})",
       "Formula A+B (intent_id i1): error: {\"code\":\"x\"} ok\nr1: 3\nr2: error: \"bad\"\n?: null\n?: null"
       "\nh1\n{\"k\":1}\n2\nNext: go"},
      {R"({"expression":"","intentId":3,"error":null,"summary":"s","rows":{},"help":"h","next":1})",
       "Formula : error: null"},

      // Table window.
      {R"({"tableName":"Leads","rowCount":120,"hasMore":true,"truncatedCells":[],"hint":"Use fields.","rows":[1,2]})",
       "Leads: 2 of 120 rows (more after nextCursor). 0 long cells cut. Use fields. Rows are in structuredContent."},
      {R"({"tableName":5,"rowCount":"3","hasMore":1,"truncatedCells":[{},{}],"hint":2,"rows":[],"columns":[]})",
       "table: 0 of 0 rows. 2 long cells cut. Rows are in structuredContent."},

      // Table profile.
      {R"({"tableId":"t9","rowCount":7,"columns":[{"fieldId":"f1","label":"Name","type":"text"},)"
       R"({"fieldId":"f2","label":"Stage","type":"select","choices":[{"name":"New"},{"id":1},{"name":"Won"}]},)"
       R"({"choices":[{"id":1}]},3],"jsonFields":[{"sourceFieldId":"f3","jsonPath":"/a","label":"A",)"
       R"("valueType":"string","referenceExpression":"{f3}.a"},{}],"jsonFieldCount":5})",
       "t9: 7 rows, 4 fields.\nf1 \u2014 Name (text)\nf2 \u2014 Stage (select): New, Won\n? \u2014 ? (?)\n? \u2014 ? (?)"
       "\n5 JSON paths:\nf3 /a: A (string), {f3}.a\n? ?: ? (?), ?\nMore paths: narrow with name_contains."},
      {R"({"tableName":"Leads","tableId":"t9","columns":[],"jsonFields":[{}],"jsonFieldCount":-1})",
       "Leads: 0 rows, 0 fields.\n1 JSON paths:\n? ?: ? (?), ?"},
      {R"({"columns":[],"jsonFields":[],"jsonFieldCount":3})", "table: 0 rows, 0 fields."},

      // No known shape.
      {R"([{"count":1,"tableId":1}])", "Tool completed. The result is in structuredContent."},
      {R"("rows")", "Tool completed. The result is in structuredContent."},
      {R"({"rows":{},"columns":"x","expression":5,"paths":{},"buckets":{},"count":1})",
       "Tool completed. The result is in structuredContent."},
  };
  for (const auto& c : cases) {
    // Names the body in a failure, since many cases share the same expected summary.
    SCOPED_TRACE(c.body);
    EXPECT_EQ(summarize_result(parsed(c.body)), c.summary);
  }
}

// Row texts are cut by characters, not bytes: the JSON text of a string counts
// its quotes, and a two-byte character counts once.
TEST(ResultSummary, CutsLongFormulaRowsAfter160Characters) {
  // Two bytes in UTF-8 but one character, so a cut made by bytes would fail the last two cases.
  const std::string e_acute = "\xc3\xa9";
  auto repeat = [](const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
  };
  struct Case {
    // With its two quotes, 158 letters make 160 characters and stay whole. With 159 letters the
    // text has 161 characters, so the first 160 are kept, the closing quote is lost and the
    // ellipsis follows as an extra character.
    std::string value;  // JSON text of the row's value
    std::string shown;
  } cases[] = {
      {json::write_string(repeat("x", 200)), "\"" + repeat("x", 159) + "\u2026"},
      {json::write_string(repeat("x", 158)), "\"" + repeat("x", 158) + "\""},
      {json::write_string(repeat("x", 159)), "\"" + repeat("x", 159) + "\u2026"},
      {json::write_string(repeat(e_acute, 158)), "\"" + repeat(e_acute, 158) + "\""},
      {json::write_string(repeat(e_acute, 200)), "\"" + repeat(e_acute, 159) + "\u2026"},
  };
  for (const auto& c : cases) {
    // The byte length differs in each case, which is enough to tell them apart in a failure.
    SCOPED_TRACE(c.value.size());
    json::Value body = parsed(R"({"expression":"E","rows":[{"label":"L","value":)" + c.value + "}]}");
    EXPECT_EQ(summarize_result(body), "Formula E:\nL: " + c.shown);
  }
  json::Value error_row = parsed(R"({"expression":"E","rows":[{"error":)" + json::write_string(repeat("y", 200)) + "}]}");
  // The prefix "error: " counts towards the limit but the label does not: 7 characters, one quote
  // and 152 letters make 160.
  EXPECT_EQ(summarize_result(error_row), "Formula E:\n?: error: \"" + repeat("y", 152) + "\u2026");
}

TEST(ResultSummary, ElementNamesSkipElementsWithoutAStringName) {
  // Must outlive names, which holds views and not strings of its own.
  json::Value elements = parsed(R"([{"name":"a"},{"name":1},"name",{"id":"b"},{"name":""},{"name":"c"}])");
  std::vector<std::string_view> names = join_element_names(*elements.if_array());
  // An empty name is still a string name and is kept; the number, the bare string and the object
  // with only an id are skipped.
  EXPECT_EQ(names, (std::vector<std::string_view>{"a", "", "c"}));
  // The parsed temporary lives until the comparison has finished, so a result that points into it
  // can still be read here.
  EXPECT_EQ(element_name(parsed(R"({"name":"z"})")), "z");
  EXPECT_EQ(element_name(parsed("null")), std::nullopt);
}

}  // namespace
}  // namespace korvela::agent
