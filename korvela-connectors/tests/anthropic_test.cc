// The anthropic provider through the registry: the input check and the messages
// body, the answer made into an AI answer, and the extract answer held to the
// column's schema.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connectors/src/anthropic/mod.h"
#include "korvela-connectors/tests/ai_provider_calls.h"
#include "platform/json/pointer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using testing::built_body;
using testing::describe;
using testing::extracted_answer;
using testing::kIndustrySchema;
using testing::mapped_answer;
using testing::parse;
using testing::with_industry_schema;

// Pins what the anthropic provider sends and how it reads what comes back, using the provider from
// the registry and literal JSON. The request tests turn an input into the messages body or into
// the first error, with the input check held to the same result. The answer tests build a finished
// turn with small helpers, map it and compare the compact row, covering text, sources, token
// counts, cost and the length limit. The extract tests pass the input along with the answer,
// because the schema that the answer must fit is in the input. One test calls the hooks directly
// to reach a method the provider does not handle.
const kit::ProviderIntegration& anthropic() { return kit::testing::builtin_provider("anthropic"); }

// The last field holds either the compact body or an error written as its kind and text, so
// accepted and refused inputs can share one table.
struct BodyCase {
  std::string name;
  std::string_view method;
  std::string input;
  std::string body;  // compact, or the error
};

// Inputs are checked in a fixed order and the first failure is reported: model, then web_search,
// then max_searches, then the prompt. An input with web_search "yes" and max_searches 9 fails on
// web_search. max_searches is checked even when web search is off, so a bad value can't stay
// hidden until the search is switched on.
TEST(AnthropicRequest, BodyFollowsTheInput) {
  const std::string messages = R"("messages":[{"role":"user","content":"Hi"}])";
  // Left without its closing brace so that a row can append further members. The body's order is
  // model, max_tokens, messages, then the optional ones.
  const std::string plain = R"({"model":"m","max_tokens":4096,)" + messages;
  // Stops before the number of searches: a row adds "3}]}" to close the tool, the list and the
  // body.
  const std::string tools = R"("tools":[{"type":"web_search_20250305","name":"web_search","max_uses":)";
  // The schema of an extract travels in one of two ways. Without web search it goes into
  // output_config; with web search it is appended to the prompt and output_config is left out.
  // That row writes the schema as a JSON string and drops its first character, the opening quote,
  // because the text continues a string that is already open; the closing quote stays and ends the
  // content. A temperature of 0 or 1 is sent as 0.0 or 1.0.
  const BodyCase cases[] = {
      {"model and prompt trimmed, max_tokens by default", "generate",
       R"({"model":" claude-sonnet-4-5 ","input":"\n Hi \t"})",
       R"({"model":"claude-sonnet-4-5","max_tokens":4096,)" + messages + "}"},
      {"system trimmed", "generate", R"({"model":"m","input":"Hi","system":"  Be brief. "})",
       plain + R"(,"system":"Be brief."})"},
      {"blank system left out", "generate", R"({"model":"m","input":"Hi","system":" \u00a0"})", plain + "}"},
      {"system that is no text left out", "generate", R"({"model":"m","input":"Hi","system":5})", plain + "}"},
      {"temperature 0", "generate", R"({"model":"m","input":"Hi","temperature":0})", plain + R"(,"temperature":0.0})"},
      {"temperature 1", "generate", R"({"model":"m","input":"Hi","temperature":1})", plain + R"(,"temperature":1.0})"},
      {"temperature as trimmed text", "generate", R"({"model":"m","input":"Hi","temperature":" 0.5 "})",
       plain + R"(,"temperature":0.5})"},
      {"temperature null left out", "generate", R"({"model":"m","input":"Hi","temperature":null})", plain + "}"},
      {"temperature above 1", "generate", R"({"model":"m","input":"Hi","temperature":1.5})", "BadValue temperature"},
      {"temperature below 0", "generate", R"({"model":"m","input":"Hi","temperature":-0.1})", "BadValue temperature"},
      {"temperature true", "generate", R"({"model":"m","input":"Hi","temperature":true})", "BadValue temperature"},
      {"temperature text that is no number", "generate", R"({"model":"m","input":"Hi","temperature":"warm"})",
       "BadValue temperature"},
      {"temperature blank text", "generate", R"({"model":"m","input":"Hi","temperature":" "})", "BadValue temperature"},
      {"web search with three searches by default", "generate", R"({"model":"m","input":"Hi","web_search":true})",
       plain + "," + tools + "3}]}"},
      {"max_searches 2.0", "generate", R"({"model":"m","input":"Hi","web_search":" TRUE ","max_searches":2.0})",
       plain + "," + tools + "2}]}"},
      {"max_searches as text", "generate", R"({"model":"m","input":"Hi","web_search":"true","max_searches":" 4 "})",
       plain + "," + tools + "4}]}"},
      {"max_searches blank", "generate", R"({"model":"m","input":"Hi","web_search":true,"max_searches":""})",
       plain + "," + tools + "3}]}"},
      {"max_searches 0", "generate", R"({"model":"m","input":"Hi","web_search":true,"max_searches":0})",
       "BadValue max_searches"},
      {"max_searches 6", "generate", R"({"model":"m","input":"Hi","web_search":true,"max_searches":6})",
       "BadValue max_searches"},
      {"max_searches 2.5", "generate", R"({"model":"m","input":"Hi","web_search":true,"max_searches":2.5})",
       "BadValue max_searches"},
      {"max_searches true", "generate", R"({"model":"m","input":"Hi","web_search":true,"max_searches":true})",
       "BadValue max_searches"},
      {"max_searches text that is no number", "generate",
       R"({"model":"m","input":"Hi","web_search":true,"max_searches":"many"})", "BadValue max_searches"},
      {"a bad max_searches fails with web search off", "generate", R"({"model":"m","input":"Hi","max_searches":6})",
       "BadValue max_searches"},
      {"extract with a schema: the output format", "extract", with_industry_schema(R"({"model":"m","input":"Hi","schema":)"),
       plain + R"(,"output_config":{"format":{"type":"json_schema","schema":)" + std::string(kIndustrySchema) + "}}}"},
      {"extract with a schema and web search: the schema in the prompt", "extract",
       with_industry_schema(R"({"model":"m","input":"Hi","web_search":true,"schema":)"),
       R"({"model":"m","max_tokens":4096,"messages":[{"role":"user","content":"Hi\n\nReply with only a JSON object that follows this JSON schema:\n)" +
           platform::json::write_string(kIndustrySchema).substr(1) + R"(}],)" + tools + "3}]}"},
      {"extract without a schema", "extract", R"({"model":"m","input":"Hi","schema":"  "})", plain + "}"},
      {"generate never reads the schema", "generate", R"({"model":"m","input":"Hi","schema":[1]})", plain + "}"},
      {"model missing comes first", "generate", R"({"input":"","web_search":"yes"})", "BadValue model"},
      {"model blank", "generate", R"({"model":" ","input":"Hi"})", "BadValue model"},
      {"web_search before max_searches", "generate", R"({"model":"m","web_search":"yes","max_searches":9})",
       "BadValue web_search"},
      {"max_searches before the prompt", "generate", R"({"model":"m","max_searches":9})", "BadValue max_searches"},
      {"prompt missing", "generate", R"({"model":"m"})", "BadValue input"},
      {"prompt that is no text", "extract", R"({"model":"m","input":5})", "BadValue input"},
      {"schema that is no object", "extract", R"({"model":"m","input":"Hi","schema":[1]})",
       "FieldError schema: the schema must be a JSON object"},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(built_body(anthropic(), c.method, c.input), c.body);
  }
}

// Unlike max_searches, a bad max_tokens is replaced and not refused. An unsigned integer up to
// 4096 is sent as given, including 0. Anything else becomes 4096: the larger 8000, the text
// "1024", and also 1e3, although it equals 1000.
TEST(AnthropicRequest, MaxTokensIsCappedAndNeverFails) {
  struct Case {
    std::string_view max_tokens;  // JSON, or empty for absent
    std::string_view sent;
  };
  const Case cases[] = {
      {"", "4096"},     {"8000", "4096"}, {"1024", "1024"}, {"4096", "4096"},  {"0", "0"},
      {"\"1024\"", "4096"}, {"10.5", "4096"}, {"1e3", "4096"}, {"-5", "4096"}, {"null", "4096"},
      {"18446744073709551616", "4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.max_tokens));
    std::string input = R"({"model":"m","input":"Hi")";
    if (!c.max_tokens.empty()) input += R"(,"max_tokens":)" + std::string(c.max_tokens);
    input += "}";
    // The built body is parsed again so that this one member can be compared without repeating the
    // rest of the body in each row.
    const Value body = parse(built_body(anthropic(), "generate", input));
    const Value* sent = body.get("max_tokens");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(platform::json::write_compact(*sent), c.sent);
  }
}

// The headers are compared by position, so swapping them fails the test. The count of two also
// shows that the built request carries no header with a key.
TEST(AnthropicRequest, SendsTheVersionHeaderBeforeContentType) {
  auto request = anthropic().build_request("extract", parse(R"({"model":"m","input":"Hi"})"));
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(request->url.view(), "https://api.anthropic.com/v1/messages");
  EXPECT_EQ(request->verb, model::Verb::post);
  ASSERT_EQ(request->headers.size(), 2u);
  EXPECT_EQ(request->headers[0].name.view(), "anthropic-version");
  EXPECT_EQ(request->headers[0].value.view(), "2023-06-01");
  EXPECT_EQ(request->headers[1].name.view(), "Content-Type");
  EXPECT_EQ(request->headers[1].value.view(), "application/json");
}

// The hooks are filled into an empty set and called without the provider around them. The shared
// inputs are checked before the method: "summarize" without a model fails on the model, and with
// valid inputs it fails as a method that is not handled. The body hook must refuse the method too,
// since it can be called on its own.
TEST(AnthropicRequest, HooksRefuseOtherMethodsOnceTheSharedInputsPass) {
  kit::ProviderHooks hooks;
  anthropic::fill_hooks(hooks);
  const Value valid = parse(R"({"model":"m","input":"Hi"})");
  const auto checked = hooks.input_check("summarize", valid);
  ASSERT_TRUE(checked.failed());
  EXPECT_EQ(describe(checked.error()), "MethodNotHandled");
  const auto refused_model = hooks.input_check("summarize", parse(R"({"input":"Hi"})"));
  ASSERT_TRUE(refused_model.failed());
  EXPECT_EQ(describe(refused_model.error()), "BadValue model");
  const auto body = hooks.request_body("summarize", valid);
  ASSERT_TRUE(body.failed());
  EXPECT_EQ(describe(body.error()), "MethodNotHandled");
}

// A finished turn with the given content blocks.
std::string turn(std::string_view content) {
  // The content is spliced in as raw JSON, so a caller can also pass an empty list or a block that
  // is no object. The stop reason end_turn is the one under which an answer is accepted.
  return R"({"type":"message","role":"assistant","stop_reason":"end_turn","content":)" + std::string(content) + "}";
}

struct AnswerCase {
  std::string name;
  std::string answer;
  std::string mapped;  // compact, or the error
};

// An answer is used when it is a finished turn whose last block is text and whose joined text is
// not blank. A turn cut off at the token limit gives reason 6 even if it has text, and the other
// unusable answers here give 7. A type of "error" outweighs a finished turn with good content.
TEST(AnthropicAnswer, BecomesAnAiAnswer) {
  const std::string hello = R"({"text":"Hello","output":"Hello"})";
  // The text is taken from the blocks after the last block of another kind, so "Let me search." is
  // dropped while "Acme " and "sells tools." are joined with nothing between them. The sources
  // follow the same cut for citations but not for search results, which stand before the text. In
  // that row the citations give c.example/a and r.example/1; the results then add r.example/2,
  // since r.example/1 is already held, and the ftp link is refused.
  const AnswerCase cases[] = {
      {"one text block", turn(R"([{"type":"text","text":"Hello"}])"), hello},
      {"the JSON in the text comes first", turn(R"([{"type":"text","text":"Here: {\"a\": [1]}"}])"),
       R"({"json":{"a":[1]},"text":"Here: {\"a\": [1]}","output":"Here: {\"a\": [1]}"})"},
      {"the text blocks after the last other block, joined; citations before results",
       turn(R"([{"type":"text","text":"Let me search."},
                {"type":"server_tool_use","id":"t1","name":"web_search"},
                {"type":"web_search_tool_result","content":[{"url":"https://r.example/1"},{"url":" https://r.example/2 "}]},
                {"type":"text","text":"Acme ","citations":[{"url":"https://c.example/a"}]},
                {"type":"text","text":"sells tools.","citations":[{"url":"https://r.example/1"},{"url":"ftp://f.example"}]}])"),
       R"({"text":"Acme sells tools.","output":"Acme sells tools.","sources":["https://c.example/a","https://r.example/1","https://r.example/2"]})"},
      {"citations of text before the last other block are not taken",
       turn(R"([{"type":"text","text":"x","citations":[{"url":"https://early.example"}]},{"type":"tool_use"},
                {"type":"text","text":"Hello"}])"),
       hello},
      {"a text block without a text adds nothing",
       turn(R"([{"type":"text","text":"Hel"},{"type":"text"},{"type":"text","text":5},{"type":"text","text":"lo"}])"),
       hello},
      {"a block that is no object is no text block", turn(R"(["note",{"type":"text","text":"Hello"}])"), hello},
      {"last block not text", turn(R"([{"type":"text","text":"partial"},{"type":"tool_use"}])"), "UnusableAnswer 7"},
      {"last block no object", turn(R"([{"type":"text","text":"partial"},"note"])"), "UnusableAnswer 7"},
      {"no blocks", turn("[]"), "UnusableAnswer 7"},
      {"blank text", turn(R"([{"type":"text","text":" \n\u3000"}])"), "UnusableAnswer 7"},
      {"content no list", R"({"stop_reason":"end_turn","content":{"type":"text","text":"Hello"}})", "UnusableAnswer 7"},
      {"content missing", R"({"stop_reason":"end_turn"})", "UnusableAnswer 7"},
      {"cut off at the token limit, text or not",
       R"({"stop_reason":"max_tokens","content":[{"type":"text","text":"Hello"}]})", "UnusableAnswer 6"},
      {"refusal", R"({"stop_reason":"refusal","content":[{"type":"text","text":"Hello"}]})", "UnusableAnswer 7"},
      {"stop sequence", R"({"stop_reason":"stop_sequence","content":[{"type":"text","text":"Hello"}]})",
       "UnusableAnswer 7"},
      {"stop reason missing", R"({"content":[{"type":"text","text":"Hello"}]})", "UnusableAnswer 7"},
      {"stop reason no text", R"({"stop_reason":null,"content":[{"type":"text","text":"Hello"}]})", "UnusableAnswer 7"},
      {"an error answer", R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
       "UnusableAnswer 7"},
      {"an error type with a finished turn",
       R"({"type":"error","stop_reason":"end_turn","content":[{"type":"text","text":"Hello"}]})", "UnusableAnswer 7"},
      {"empty object", "{}", "UnusableAnswer 7"},
      {"no object", "[1]", "UnusableAnswer 7"},
      {"null", "null", "UnusableAnswer 7"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mapped_answer(anthropic(), "generate", c.answer), c.mapped);
  }
}

// A finished turn answering "ok" with the model and usage members given.
std::string turn_with(std::string_view members) {
  // The members must not be empty: a comma is already written before them, and without a member
  // after it the text would not be valid JSON.
  return R"({"stop_reason":"end_turn","content":[{"type":"text","text":"ok"}],)" + std::string(members) + "}";
}

// The answer reports cached tokens apart from the input tokens, while the row counts them as part
// of the input. Model and usage are judged separately: an unknown model still gets its counts but
// no cost, and a usage that is no object leaves out both.
TEST(AnthropicAnswer, CountsCachedTokensAmongTheInputAndPricesTheModel) {
  const std::string usage =
      R"({"input_tokens":500,"cache_creation_input_tokens":1500,"cache_read_input_tokens":10000,"output_tokens":800,"server_tool_use":{"web_search_requests":2}})";
  // The input is 500 fresh, 1500 written to the cache and 10000 read from it, 12000 in all. The
  // cache counts are also listed by themselves, so adding them to the input again would count them
  // twice. The raw member keeps the usage object as it came.
  const std::string counts =
      R"("usage":{"input_tokens":12000,"output_tokens":800,"cache_read_tokens":10000,"cache_write_tokens":1500,"web_search_requests":2,"raw":)" +
      usage + "}";
  // The cost in the first row is 0.0015 for fresh input, 0.005625 for cache writes, 0.003 for
  // cache reads, 0.012 for output and 0.02 for two searches, 0.042125 dollars together. In the
  // last row the sum would pass the largest 64-bit count, so it stays at 18446744073709551615,
  // while the separate cache counts remain exact.
  const AnswerCase cases[] = {
      {"a dated model is priced as its model", turn_with(R"("model":"claude-sonnet-4-5-20250929","usage":)" + usage),
       R"({"text":"ok","output":"ok",)" + counts + R"(,"cost_usd":0.042125,"cost_estimate":true})"},
      {"an unknown model has no cost", turn_with(R"("model":"claude-next","usage":)" + usage),
       R"({"text":"ok","output":"ok",)" + counts + "}"},
      {"no model, no cost", turn_with(R"("model":7,"usage":)" + usage), R"({"text":"ok","output":"ok",)" + counts + "}"},
      {"no usage object", turn_with(R"("model":"claude-sonnet-4-5","usage":[1])"), R"({"text":"ok","output":"ok"})"},
      {"counts that are no whole numbers read as 0",
       turn_with(R"("usage":{"input_tokens":12.0,"cache_read_input_tokens":-5,"output_tokens":"3"})"),
       R"({"text":"ok","output":"ok","usage":{"input_tokens":0,"output_tokens":0,"cache_read_tokens":0,"cache_write_tokens":0,"web_search_requests":0,"raw":{"input_tokens":12.0,"cache_read_input_tokens":-5,"output_tokens":"3"}}})"},
      {"the input sum stops at the largest count",
       turn_with(R"("usage":{"input_tokens":18446744073709551615,"cache_creation_input_tokens":3,"cache_read_input_tokens":18446744073709551615})"),
       R"({"text":"ok","output":"ok","usage":{"input_tokens":18446744073709551615,"output_tokens":0,"cache_read_tokens":18446744073709551615,"cache_write_tokens":3,"web_search_requests":0,"raw":{"input_tokens":18446744073709551615,"cache_creation_input_tokens":3,"cache_read_input_tokens":18446744073709551615}}})"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mapped_answer(anthropic(), "generate", c.answer), c.mapped);
  }
}

TEST(AnthropicAnswer, SaturatedInputTokensKeepTheirCost) {
  // Wrapped, the input would count 0 tokens and the cost would be the one cache
  // write's millionth of a dollar.
  auto mapped = anthropic().map_answer(
      "generate", 200,
      parse(turn_with(
          R"("model":"claude-haiku-4-5","usage":{"input_tokens":18446744073709551615,"cache_creation_input_tokens":1})")));
  ASSERT_TRUE(mapped.ok());
  // The row is read member by member here, because the cost is too large and too rounded to be
  // written down as an exact text.
  const Value* input_tokens = platform::json::resolve_pointer(*mapped, "/usage/input_tokens");
  ASSERT_NE(input_tokens, nullptr);
  EXPECT_EQ(platform::json::write_compact(*input_tokens), "18446744073709551615");
  const Value* cost = mapped->get("cost_usd");
  ASSERT_TRUE(cost != nullptr && cost->is_number());
  // About 1.8e19 input tokens at one dollar a million cost about 1.8e13 dollars. The lower bound
  // of 1e13 leaves room for rounding in a double and is still far above what a wrapped count would
  // give.
  EXPECT_GT(cost->if_number()->as_double(), 1e13);
}

// A finished turn of text blocks with the given texts.
std::string text_turn(const std::vector<std::string>& texts) {
  std::string content = "[";
  for (const std::string& text : texts) {
    // The text starts as a single bracket, so a length above 1 means that a block was already
    // written and needs a comma after it.
    if (content.size() > 1) content += ",";
    // write_string adds the quotes and escapes the text, so a case may hold quotes or line feeds
    // without breaking the JSON.
    content += R"({"type":"text","text":)" + platform::json::write_string(text) + "}";
  }
  return turn(content + "]");
}

// Six citations and six results make twelve different URLs for ten places. The result block comes
// first in the answer, yet the citations are stored first, so all six of them stay, followed by
// results 0 to 3. Results 4 and 5 are dropped.
TEST(AnthropicAnswer, KeepsTheFirstTenSources) {
  std::string citations;
  std::string results;
  for (int i = 0; i < 6; ++i) {
    // Both lists are built as raw JSON, and the first entry must not have a comma before it.
    const std::string separator = i == 0 ? "" : ",";
    citations += separator + R"({"url":"https://c.example/)" + std::to_string(i) + "\"}";
    results += separator + R"({"url":"https://r.example/)" + std::to_string(i) + "\"}";
  }
  auto mapped = anthropic().map_answer(
      "generate", 200,
      parse(turn(R"([{"type":"web_search_tool_result","content":[)" + results +
                 R"(]},{"type":"text","text":"ok","citations":[)" + citations + "]}]")));
  ASSERT_TRUE(mapped.ok());
  const Value* sources = mapped->get("sources");
  ASSERT_NE(sources, nullptr);
  EXPECT_EQ(platform::json::write_compact(*sources),
            R"(["https://c.example/0","https://c.example/1","https://c.example/2","https://c.example/3",)"
            R"("https://c.example/4","https://c.example/5","https://r.example/0","https://r.example/1",)"
            R"("https://r.example/2","https://r.example/3"])");
}

// The limit counts bytes over all joined blocks, and a cut never leaves half a character. A kept
// half would make the text invalid UTF-8.
TEST(AnthropicAnswer, LongTextsStopAtTheLimitOnACharacterBoundary) {
  constexpr std::size_t kLimit = 1'000'000;
  // Two bytes in UTF-8, which lets a case place one byte before the limit and one after it.
  const std::string e_acute = "\xC3\xA9";
  struct Case {
    std::string name;
    std::vector<std::string> blocks;
    std::string text;
  };
  // After 999999 letters one byte is free. The two-byte character does not fit and is dropped
  // whole, which leaves 999999 bytes, whereas "xyz" still gives its x. In the last case the "z"
  // behind the dropped character is not moved up into the free byte, so the kept text stays a true
  // beginning of the full one.
  const Case cases[] = {
      {"a character across the limit is left out", {std::string(kLimit - 1, 'a') + e_acute},
       std::string(kLimit - 1, 'a')},
      {"a block after the limit is reached is not added", {std::string(kLimit, 'b'), "c"}, std::string(kLimit, 'b')},
      {"a block added below the limit is cut", {std::string(kLimit - 1, 'a'), "xyz"},
       std::string(kLimit - 1, 'a') + "x"},
      {"the cut splits the character of a later block", {std::string(kLimit - 1, 'a'), e_acute + "z"},
       std::string(kLimit - 1, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mapped = anthropic().map_answer("generate", 200, parse(text_turn(c.blocks)));
    ASSERT_TRUE(mapped.ok());
    const Value* text = mapped->get("text");
    const Value* output = mapped->get("output");
    ASSERT_TRUE(text != nullptr && text->is_string());
    // Compared with == inside EXPECT_TRUE, so that a failure prints the size and not two texts of
    // a million characters.
    EXPECT_TRUE(*text->if_string() == c.text) << "size " << text->if_string()->size();
    // The output must carry the same cut as the text. Cutting just one of them would make the two
    // members of a row differ.
    EXPECT_TRUE(output != nullptr && *output == *text);
  }
}

TEST(AnthropicAnswer, TextBlankWithinTheLimitIsUnusable) {
  // Only what is kept counts: the text past the limit never reaches the row.
  EXPECT_EQ(mapped_answer(anthropic(), "generate", text_turn({std::string(1'000'000, ' ') + "late"})),
            "UnusableAnswer 7");
}

// The answer is judged before the schema is read: a turn cut off at the token limit reports reason
// 6 even when the schema is broken as well. Next a schema that can't be parsed is reported, and
// then an answer that has no JSON object or does not fit. With a null schema, prose is accepted as
// it stands.
TEST(AnthropicExtract, HoldsTheJsonToTheSchemaOfExtract) {
  const std::string fitting = turn(R"([{"type":"text","text":"{\"industry\": \"Retail\"}"}])");
  // The json member is written compactly, while text and output keep the answer's own spelling,
  // here with the space after the colon.
  const std::string fitting_row =
      R"({"json":{"industry":"Retail"},"text":"{\"industry\": \"Retail\"}","output":"{\"industry\": \"Retail\"}"})";
  const std::string prose = turn(R"([{"type":"text","text":"It sells shoes."}])");
  const std::string wrong_field = turn(R"([{"type":"text","text":"{\"sector\": \"Retail\"}"}])");
  // The input holds nothing but the schema. Mapping an answer does not check the model or prompt
  // again, so they can be left out.
  const std::string schema_input = with_industry_schema(R"({"schema":)");
  struct Case {
    std::string name;
    std::string_view method;
    std::string answer;
    std::string input;
    std::string row;
  };
  // A schema may be an object or the same object written as text, and both must give the same row.
  // The misfit is reported with the path of the extra field, /sector, so the message tells which
  // part of the answer was wrong.
  const Case cases[] = {
      {"a fitting answer is the AI answer", "extract", fitting, schema_input, fitting_row},
      {"a schema given as text", "extract", fitting, R"({"schema":)" + platform::json::write_string(kIndustrySchema) + "}",
       fitting_row},
      {"no JSON in the answer", "extract", prose, schema_input,
       "FieldError answer: the answer is not a JSON object"},
      {"JSON that does not fit", "extract", wrong_field, schema_input,
       "FieldError answer: the answer has an extra field /sector"},
      {"without a schema the answer stands", "extract", prose, R"({"schema":null})",
       R"({"text":"It sells shoes.","output":"It sells shoes."})"},
      {"a bad schema", "extract", fitting, R"({"schema":"{"})", "FieldError schema: the schema is not valid JSON"},
      {"the answer's error comes before the schema's", "extract",
       R"({"stop_reason":"max_tokens","content":[]})", R"({"schema":"{"})", "UnusableAnswer 6"},
      {"generate never reads the schema", "generate", prose, R"({"schema":"{"})",
       R"({"text":"It sells shoes.","output":"It sells shoes."})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extracted_answer(anthropic(), c.method, c.answer, c.input), c.row);
  }
}

TEST(AnthropicExtract, GenerateGivesTheSameThroughBothOperations) {
  // The first answer contains {"a": 1}, which does not fit the industry schema in the input.
  // Extract would refuse it, so equal results show that generate leaves the schema alone. The
  // second answer covers counts and cost, the third an error.
  const std::string answers[] = {
      turn(R"([{"type":"text","text":"Hi {\"a\": 1}","citations":[{"url":"https://c.example"}]}])"),
      turn_with(R"("model":"claude-haiku-4-5","usage":{"input_tokens":10,"output_tokens":5})"),
      R"({"stop_reason":"refusal","content":[]})",
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    // Both sides are computed, so this shows that the two operations agree and not that the row is
    // right. The literal rows of the tests above cover that.
    EXPECT_EQ(extracted_answer(anthropic(), "generate", answer, with_industry_schema(R"({"model":"m","schema":)")),
              mapped_answer(anthropic(), "generate", answer));
  }
}

}  // namespace
}  // namespace korvela::connectors
