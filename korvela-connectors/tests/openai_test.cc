// The openai provider through the registry: the input check and the responses
// body, the response made into an AI answer, and the extract answer held to the
// column's schema.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connectors/src/openai/mod.h"
#include "korvela-connectors/tests/ai_provider_calls.h"

namespace korvela::connectors {
namespace {

using platform::json::Array;
using platform::json::Object;
using platform::json::Value;
using testing::built_body;
using testing::describe;
using testing::extracted_answer;
using testing::kIndustrySchema;
using testing::mapped_answer;
using testing::parse;
using testing::with_industry_schema;

// Going through the registry gives the tests the provider as callers get it, its input check
// included. The one test that wants the bare hooks fills its own.
const kit::ProviderIntegration& openai() { return kit::testing::builtin_provider("openai"); }

// Bodies are compared as compact text, so the order of the keys is part of what is expected:
// model, input, text, then tools and include.
TEST(OpenaiRequest, BodyFollowsTheInput) {
  // The closing brace is left off so that a case can append the search or format members, or both,
  // before it closes the object.
  const std::string plain = R"({"model":"m","input":"Hi")";
  const std::string search = R"("tools":[{"type":"web_search"}],"include":["web_search_call.action.sources"])";
  // The two braces at the end close "format" and "text"; the outer object stays open, as in the
  // plain prefix.
  const std::string format =
      R"("text":{"format":{"type":"json_schema","name":"korvela_extract","strict":true,"schema":)" +
      std::string(kIndustrySchema) + "}}";
  struct Case {
    std::string name;
    std::string_view method;
    std::string input;
    std::string body;  // compact, or the error
  };
  // Faults are reported in a fixed order: model, input, web_search, then schema, so an input with
  // several of them names the first. The flag may be a boolean or the text true or false, trimmed
  // and in any case; 1 and "yes" are refused. A prompt of a single em space (U+2003) counts as
  // blank. The schema is read for extract alone, which is why generate accepts a list there.
  const Case cases[] = {
      {"model and prompt trimmed", "generate", R"({"model":" gpt-5-mini ","input":"\tHi \n"})",
       R"({"model":"gpt-5-mini","input":"Hi"})"},
      {"web search off by text", "generate", R"({"model":"m","input":"Hi","web_search":" False "})", plain + "}"},
      {"web search on", "generate", R"({"model":"m","input":"Hi","web_search":true})", plain + "," + search + "}"},
      {"extract with a schema: the strict text format", "extract",
       with_industry_schema(R"({"model":"m","input":"Hi","schema":)"), plain + "," + format + "}"},
      {"extract with a schema and web search", "extract",
       with_industry_schema(R"({"model":"m","input":"Hi","web_search":"TRUE","schema":)"),
       plain + "," + format + "," + search + "}"},
      {"extract without a schema", "extract", R"({"model":"m","input":"Hi"})", plain + "}"},
      {"generate never reads the schema", "generate", R"({"model":"m","input":"Hi","schema":[1]})", plain + "}"},
      {"model missing comes first", "generate", R"({"web_search":"yes"})", "BadValue model"},
      {"model no text", "generate", R"({"model":1,"input":"Hi"})", "BadValue model"},
      {"prompt missing", "generate", R"({"model":"m","web_search":"yes"})", "BadValue input"},
      {"prompt blank", "extract", R"({"model":"m","input":"\u2003"})", "BadValue input"},
      {"web_search not a flag", "generate", R"({"model":"m","input":"Hi","web_search":1})", "BadValue web_search"},
      {"web_search is checked before the schema", "extract",
       R"({"model":"m","input":"Hi","web_search":"yes","schema":[1]})", "BadValue web_search"},
      {"schema that is no object", "extract", R"({"model":"m","input":"Hi","schema":[1]})",
       "FieldError schema: the schema must be a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(built_body(openai(), c.method, c.input), c.body);
  }
}

// Called without the input check, the body hook has an order of its own: model, input, method,
// schema, then web_search. With both a bad flag and a bad schema it names the schema, where the
// full path above names web_search.
TEST(OpenaiRequest, BodyHookRefusesOtherMethodsInItsOwnOrder) {
  // Filling a fresh set of hooks bypasses the registry, so request_body runs alone and nothing has
  // checked the input before it.
  kit::ProviderHooks hooks;
  openai::fill_hooks(hooks);
  struct Case {
    std::string name;
    std::string_view method;
    std::string input;
    std::string outcome;
  };
  // The inputs hold two faults at once wherever an order is to be shown; a single fault could not
  // tell which check runs first.
  const Case cases[] = {
      {"model before the method", "summarize", R"({"input":"Hi"})", "BadValue model"},
      {"prompt before the method", "summarize", R"({"model":"m"})", "BadValue input"},
      {"another method", "summarize", R"({"model":"m","input":"Hi"})", "MethodNotHandled"},
      {"the method before web search", "summarize", R"({"model":"m","input":"Hi","web_search":1})",
       "MethodNotHandled"},
      {"the schema before web search", "extract", R"({"model":"m","input":"Hi","web_search":1,"schema":[1]})",
       "FieldError schema: the schema must be a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = hooks.request_body(c.method, parse(c.input));
    // The error is read on the next line, so a body that was built against expectation has to end
    // the test here.
    ASSERT_TRUE(body.failed());
    EXPECT_EQ(describe(body.error()), c.outcome);
  }
  EXPECT_TRUE(hooks.input_check("summarize", parse(R"({"model":"m","input":"Hi"})")).has_value());
}

// A built request carries the content type and nothing else, so no authorization header is there
// at this stage; whatever sends the request has to supply it.
TEST(OpenaiRequest, SendsNoHeaderOfItsOwn) {
  auto request = openai().build_request("generate", parse(R"({"model":"m","input":"Hi"})"));
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(request->url.view(), "https://api.openai.com/v1/responses");
  // The count is asserted, not just expected, because the next line indexes the first header.
  ASSERT_EQ(request->headers.size(), 1u);
  EXPECT_EQ(request->headers[0].name.view(), "Content-Type");
}

// A completed response whose output is the given items.
std::string completed(std::string_view output, std::string_view more = "") {
  // The extra members go between status and output, so a caller that passes some must end them
  // with a comma. The output is pasted in as raw JSON, which lets a case pass an object where a
  // list belongs.
  return R"({"status":"completed",)" + std::string(more) + R"("output":)" + std::string(output) + "}";
}

// A message item holding one output text.
std::string message(std::string_view text_json) {
  // The text comes as a JSON literal with its own quotes and escapes, not as plain characters.
  return R"({"type":"message","content":[{"type":"output_text","text":)" + std::string(text_json) + "}]}";
}

// Shared by the two tests that map an answer with no request input. Cases that also need the
// input, for its schema, use a struct of their own.
struct AnswerCase {
  std::string name;
  std::string_view method;
  std::string answer;
  std::string mapped;  // compact, or the error
};

// The status decides first: an incomplete response is an error even when it holds text. A
// completed one needs a list as output, then no refusal item, then text that is not blank.
TEST(OpenaiAnswer, BecomesAnAiAnswer) {
  const std::string tail = R"("provider":"openai","operation":"generate"})";
  // In a raw string the \n and \" stay as JSON escapes, so this one literal serves both as the
  // text sent and as the text expected in the compact result.
  const std::string fenced = R"("Here:\n```json\n{\"a\": 1}\n```")";
  // In the joining case "He", "l" and "lo" give "Hello"; the refusal part, the number 7 and the
  // stray string are passed over. A refusal inside a message thus only leaves the text missing,
  // while a refusal item fails the answer even beside good text. The two methods read JSON
  // differently: generate finds it inside a fence, extract wants the whole text to parse. Blanks
  // around it are allowed and kept, so " 42 " gives 42 and the text stays " 42 ".
  const AnswerCase cases[] = {
      {"one message", "generate", completed("[" + message(R"("Hello")") + "]"), R"({"text":"Hello",)" + tail},
      {"the JSON inside a fence", "generate", completed("[" + message(fenced) + "]"),
       R"({"text":)" + fenced + R"(,"json":{"a":1},)" + tail},
      {"messages joined; other items and parts skipped", "generate",
       completed(R"([{"type":"reasoning","summary":[]},
                     {"type":"message","content":[{"type":"output_text","text":"He"},{"type":"refusal","refusal":"no"},
                                                  {"type":"output_text","text":7},{"type":"output_text","text":"l"}]},
                     "stray",
                     {"type":"message","content":[{"type":"output_text","text":"lo"}]}])"),
       R"({"text":"Hello",)" + tail},
      {"a refusal inside a message is no refusal", "generate",
       completed(R"([{"type":"message","content":[{"type":"refusal","refusal":"I can't help with that."}]}])"),
       "MissingValue response output_text"},
      {"a refusal item", "generate", completed("[" + message(R"("Hello")") + R"(,{"type":"refusal"}])"),
       "FieldError answer: the model refused the request"},
      {"a blank text", "generate", completed("[" + message(R"(" \n ")") + "]"), "MissingValue response output_text"},
      {"no output text at all", "generate", completed("[]"), "MissingValue response output_text"},
      {"output no list", "generate", completed("{}"), "BadValue response output"},
      {"output missing", "generate", R"({"status":"completed"})", "BadValue response output"},
      {"cut short, text or not", "generate",
       R"({"status":"incomplete","incomplete_details":{"reason":"max_output_tokens"},"output":[)" +
           message(R"("Hello")") + "]}",
       "FieldError answer: the answer was cut short (max_output_tokens)"},
      {"incomplete for another reason", "generate",
       R"({"status":"incomplete","incomplete_details":{"reason":"content_filter"},"output":[]})",
       "FieldError answer: the answer is incomplete"},
      {"incomplete without details", "generate", R"({"status":"incomplete"})",
       "FieldError answer: the answer is incomplete"},
      {"failed", "generate", R"({"status":"failed","error":{"code":"server_error"}})",
       "BadValue openai failed response"},
      {"another status", "generate", R"({"status":"in_progress","output":[]})", "BadValue unknown response status"},
      {"an empty status", "generate", R"({"status":"","output":[]})", "BadValue status"},
      {"a status that is no text", "generate", R"({"status":1,"output":[]})", "BadValue status"},
      {"no object", "generate", "[]", "BadValue status"},
      {"extract reads the whole text as JSON", "extract", completed("[" + message(R"(" 42 ")") + "]"),
       R"({"text":" 42 ","json":42,"provider":"openai","operation":"extract"})"},
      {"extract refuses a fenced text", "extract", completed("[" + message(fenced) + "]"),
       "BadValue response output_text"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mapped_answer(openai(), c.method, c.answer), c.mapped);
  }
}

TEST(OpenaiAnswer, SourcesAndUsage) {
  const std::string tail = R"("provider":"openai","operation":"generate"})";
  // Used twice in the priced case, as the usage sent and as the "raw" member expected back, which
  // shows that the provider's object is passed on unchanged.
  const std::string usage =
      R"({"input_tokens":1000,"input_tokens_details":{"cached_tokens":200},"output_tokens":500,"output_tokens_details":{"reasoning_tokens":64}})";
  // Citations lead although the search item comes first in the output, and a URL found in both
  // places is listed once. Only url_citation annotations count. Searches are counted from the
  // web_search_call items, not from the usage object, but without a usage object no usage is
  // written at all. Missing token counts become 0, while a reasoning count that is no whole
  // number, such as 1.5, is left out and survives only in "raw". A model without a price gets
  // neither cost member.
  const AnswerCase cases[] = {
      {"citations, then each search's own URL and its sources", "generate",
       completed(R"([{"type":"web_search_call","action":{"url":"https://a.example/search",
                                                        "sources":[{"url":"https://s.example/1"},{"url":"https://c.example/1"}]}},
                     {"type":"message","content":[{"type":"output_text","text":"ok",
                        "annotations":[{"type":"url_citation","url":"https://c.example/1"},
                                       {"type":"file_citation","url":"https://f.example"},
                                       {"type":"url_citation","url":"https://c.example/2"}]}]}])"),
       R"({"text":"ok","sources":["https://c.example/1","https://c.example/2","https://a.example/search","https://s.example/1"],)" +
           tail},
      {"priced usage with reasoning tokens", "generate",
       completed("[" + message(R"("ok")") + R"(,{"type":"web_search_call"}])",
                 R"("model":"gpt-5-mini","usage":)" + usage + ","),
       R"({"text":"ok","usage":{"input_tokens":1000,"output_tokens":500,"cache_read_tokens":200,"cache_write_tokens":0,"web_search_requests":1,"raw":)" +
           usage + R"(,"reasoning_tokens":64},"cost_usd":0.011205,"cost_estimate":true,)" + tail},
      {"web searches counted; no reasoning tokens, no price", "generate",
       completed("[" + message(R"("ok")") +
                     R"(,{"type":"web_search_call"},{"type":"web_search_call"},{"type":"web_search_call"}])",
                 R"("model":"gpt-6","usage":{"input_tokens":3,"output_tokens_details":{"reasoning_tokens":1.5}},)"),
       R"({"text":"ok","usage":{"input_tokens":3,"output_tokens":0,"cache_read_tokens":0,"cache_write_tokens":0,"web_search_requests":3,"raw":{"input_tokens":3,"output_tokens_details":{"reasoning_tokens":1.5}}},)" +
           tail},
      {"no usage object", "generate", completed("[" + message(R"("ok")") + "]", R"("model":"gpt-5","usage":null,)"),
       R"({"text":"ok",)" + tail},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mapped_answer(openai(), c.method, c.answer), c.mapped);
  }
}

// The limit counts bytes over the joined text of all messages, not per part or per message, and it
// never splits a UTF-8 character.
TEST(OpenaiAnswer, LongTextsStopAtTheLimitOnACharacterBoundary) {
  constexpr std::size_t kLimit = 16384;
  // Two bytes in UTF-8. After 16,383 letters it would fill bytes 16,384 and 16,385, so it is
  // dropped whole and the text ends one byte short of the limit.
  const std::string e_acute = "\xC3\xA9";
  struct Case {
    std::string name;
    // The outer list holds message items, the inner one the output texts within each, so the cases
    // can reach the limit inside a message or between two.
    std::vector<std::vector<std::string>> messages;
    std::string text;
  };
  // In the third case 16,383 bytes leave room for one more: "bc" gives its "b", and the next
  // message's "d" finds the text full.
  const Case cases[] = {
      {"a long text is cut", {{std::string(20000, 'a')}}, std::string(kLimit, 'a')},
      {"a character across the limit is left out", {{std::string(kLimit - 1, 'a') + e_acute}},
       std::string(kLimit - 1, 'a')},
      {"a text added below the limit is cut, a later one skipped", {{std::string(kLimit - 1, 'a'), "bc"}, {"d"}},
       std::string(kLimit - 1, 'a') + "b"},
      {"nothing is added at the limit", {{std::string(kLimit, 'a')}, {"b"}}, std::string(kLimit, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The response is built from JSON values here, since the cases hold plain texts of many
    // kilobytes and not JSON literals. Its shape is the one that completed() and message() write.
    Array output;
    for (const std::vector<std::string>& texts : c.messages) {
      Array content;
      for (const std::string& text : texts) {
        Object part;
        part.append_new("type", "output_text");
        part.append_new("text", text);
        content.emplace_back(std::move(part));
      }
      Object item;
      item.append_new("type", "message");
      item.append_new("content", std::move(content));
      output.emplace_back(std::move(item));
    }
    Object response;
    response.append_new("status", "completed");
    response.append_new("output", std::move(output));
    auto mapped = openai().map_answer("generate", 200, Value(std::move(response)));
    ASSERT_TRUE(mapped.ok());
    const Value* text = mapped->get("text");
    ASSERT_TRUE(text != nullptr && text->is_string());
    // Comparing inside EXPECT_TRUE keeps a failure readable: it prints the size, where EXPECT_EQ
    // would print two texts of about 16,000 characters.
    EXPECT_TRUE(*text->if_string() == c.text) << "size " << text->if_string()->size();
  }
}

// The blank check looks at the text after the cut. The 16,384 spaces use up the whole limit, so
// the word behind them is never seen and the answer counts as having no text.
TEST(OpenaiAnswer, TextBlankWithinTheLimitIsMissing) {
  const std::string answer = completed("[" + message("\"" + std::string(16384, ' ') + "late\"") + "]");
  EXPECT_EQ(mapped_answer(openai(), "generate", answer), "MissingValue response output_text");
}

// The schema is part of the request and not of the answer, so these cases hand over the input
// along with the response.
TEST(OpenaiExtract, HoldsTheJsonToTheSchemaOfExtract) {
  // The model's JSON is a string inside the response's JSON, hence the escaped quotes: it is
  // parsed once with the response and once more as the text.
  const std::string fitting = completed("[" + message(R"("{\"industry\": \"Retail\"}")") + "]");
  const std::string fenced = completed("[" + message(R"("```json\n{\"industry\": \"Retail\"}\n```")") + "]");
  const std::string number = completed("[" + message(R"("42")") + "]");
  // The schema alone is enough as input; model and prompt matter for building a request, not for
  // reading its answer.
  const std::string schema_input = with_industry_schema(R"({"schema":)");
  struct Case {
    std::string name;
    std::string_view method;
    std::string answer;
    std::string input;
    std::string row;
  };
  // A schema that cannot be read is reported first, even for a response that itself failed. With a
  // good schema, a text that will not parse turns from an unreadable response into an error about
  // the answer, whereas a missing text keeps its own error. The number 42 parses but is no object,
  // and an empty object is one but lacks /industry. For generate the broken schema has no effect.
  const Case cases[] = {
      {"a fitting answer is the AI answer", "extract", fitting, schema_input,
       R"({"text":"{\"industry\": \"Retail\"}","json":{"industry":"Retail"},"provider":"openai","operation":"extract"})"},
      {"a text that is no JSON does not follow the schema", "extract", fenced, schema_input,
       "FieldError answer: the answer is not a JSON object"},
      {"without a schema it stays unreadable", "extract", fenced, "{}", "BadValue response output_text"},
      {"a number is no object", "extract", number, schema_input,
       "FieldError answer: the answer should be an object"},
      {"JSON that does not fit", "extract", completed("[" + message(R"("{}")") + "]"), schema_input,
       "FieldError answer: the answer is missing field /industry"},
      {"other errors stay", "extract", completed("[" + message(R"(" ")") + "]"), schema_input,
       "MissingValue response output_text"},
      {"the schema's error comes before the answer's", "extract", R"({"status":"failed"})", R"({"schema":"{"})",
       "FieldError schema: the schema is not valid JSON"},
      {"generate never reads the schema", "generate", fenced, R"({"schema":"{"})",
       R"({"text":"```json\n{\"industry\": \"Retail\"}\n```","json":{"industry":"Retail"},"provider":"openai","operation":"generate"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extracted_answer(openai(), c.method, c.answer, c.input), c.row);
  }
}

// The expected value is the other path's result and not a literal, so this holds the two paths
// equal for a success and for an error. What the results contain is pinned by the mapping tests
// above.
TEST(OpenaiExtract, GenerateGivesTheSameThroughBothOperations) {
  const std::string answers[] = {
      completed("[" + message(R"("Hi {\"a\": 1}")") + "]", R"("model":"gpt-5-nano","usage":{"input_tokens":10},)"),
      R"({"status":"incomplete"})",
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(extracted_answer(openai(), "generate", answer, with_industry_schema(R"({"model":"m","schema":)")),
              mapped_answer(openai(), "generate", answer));
  }
}

}  // namespace
}  // namespace korvela::connectors
