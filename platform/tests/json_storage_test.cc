// Who owns the memory of a parsed document: parts moved, copied or grown out of
// it and the rest of it outlive each other, on any thread, while later documents
// reuse the memory that earlier ones gave back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::platform::json {
namespace {

// A compact document whose containers fill more than one chunk: many small
// containers, short texts held inside their blocks and long texts held apart.
// `tag` makes the texts of one document differ from another's.
std::string document_text(int items, int tag = 0) {
  const std::string mark = std::to_string(tag);
  std::string text = R"({"head":{"id":"h)" + mark + R"(","note":"a text longer than fifteen bytes )" + mark +
                     R"(","n":[1.50,7,1E+3]},"items":[)";
  for (int i = 0; i < items; ++i) {
    const std::string n = std::to_string(i);
    if (i > 0) text += ',';
    text += R"({"i":)" + n + R"(,"s":"v)" + n + "-" + mark + R"(","t":["a long text of item )" + n + "-" + mark +
            R"(",[]]})";
  }
  return text + "]}";
}

Array& items_of(Value& document) { return *document.get("items")->if_array(); }

struct Taking {
  const char* name;
  // Takes a part out of the document, which keeps the rest.
  Value (*take)(Value& document);
};

const Taking kTakings[] = {
    {"a member removed", [](Value& d) { return *d.if_object()->remove("items"); }},
    {"an object's members taken",
     [](Value& d) -> Value {
       return Object::from_distinct_members(std::move(*d.get("head")->if_object()).take_members());
     }},
    {"an element moved out", [](Value& d) { return std::move(items_of(d)[150]); }},
    {"a copy", [](Value& d) { return Value(*d.get("items")); }},
    // Growing moves the elements to a heap block; what they hold stays in the chunks.
    {"an array grown past its size, then moved out",
     [](Value& d) {
       Array& items = items_of(d);
       for (int i = 0; i < 40; ++i) items.push_back(Value(Array{Value(i), Value("pushed")}));
       return std::move(*d.get("items"));
     }},
    {"an object grown past its size, then moved out",
     [](Value& d) {
       Object& head = *d.get("head")->if_object();
       for (int i = 0; i < 20; ++i) head.append_new("added" + std::to_string(i), Value("x"));
       return std::move(*d.get("head"));
     }},
    {"the top object grown, then an element moved out",
     [](Value& d) {
       d.if_object()->set("tail", Value(Array{Value("t")}));
       return std::move(items_of(d)[3]);
     }},
};

TEST(JsonStorage, APartTakenOutOfADocumentAndTheRestOutliveEachOther) {
  const std::string text = document_text(200);
  for (const Taking& taking : kTakings) {
    for (const bool document_first : {true, false}) {
      SCOPED_TRACE(std::string(taking.name) + (document_first ? ", document dropped first" : ", part dropped first"));
      Value reference = *parse(text);
      const std::string part_text = write_compact(taking.take(reference));
      const std::string rest_text = write_compact(reference);

      std::optional<Value> document = *parse(text);
      std::optional<Value> part = taking.take(*document);
      if (document_first) {
        document.reset();
        EXPECT_EQ(write_compact(*part), part_text);
        const Value copy = *part;
        part.reset();
        EXPECT_EQ(write_compact(copy), part_text);
      } else {
        part.reset();
        EXPECT_EQ(write_compact(*document), rest_text);
      }
    }
  }
}

// Several threads parse at once, each into chunks of its own; then the blocks of
// one document, even of one chunk, are given back on several threads at once.
TEST(JsonStorage, DocumentsParsedOnThreadsAreDroppedOnOthersAtOnce) {
  constexpr std::size_t kThreads = 4;
  const std::string text = document_text(400);
  const std::string expected = write_compact(*parse(text));
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::vector<Value> documents(kThreads);
    std::vector<std::thread> threads;
    for (Value& document : documents) threads.emplace_back([&document, &text] { document = *parse(text); });
    for (std::thread& thread : threads) thread.join();
    threads.clear();

    std::vector<std::vector<Value>> shares(kThreads);
    for (Value& document : documents) {
      EXPECT_EQ(write_compact(document), expected);
      Array& items = items_of(document);
      for (std::size_t i = 0; i < items.size(); ++i) shares[i % kThreads].push_back(std::move(items[i]));
    }
    for (std::vector<Value>& share : shares) threads.emplace_back([dropped = std::move(share)]() mutable { dropped.clear(); });
    documents.clear();
    for (std::thread& thread : threads) thread.join();
  }
}

// Documents large enough for the largest chunks, read one after another: each
// takes the chunks that earlier ones emptied, never one that a part kept from an
// earlier document still uses.
TEST(JsonStorage, LaterDocumentsReuseOnlyTheMemoryEarlierOnesGaveBack) {
  struct Kept {
    Value value;
    std::string text;
  };
  std::vector<Kept> kept;
  for (int tag = 0; tag < 60; ++tag) {
    SCOPED_TRACE(tag);
    const std::string text = document_text(400, tag);
    Value document = *parse(text);
    ASSERT_EQ(write_compact(document), text);
    if (tag % 5 == 0) {
      kept.push_back({std::move(document), text});
    } else if (tag % 3 == 0) {
      Value& item = items_of(document)[200];
      std::string item_text = write_compact(item);
      kept.push_back({std::move(item), std::move(item_text)});
    }
  }
  for (const Kept& part : kept) EXPECT_EQ(write_compact(part.value), part.text);
}

}  // namespace
}  // namespace korvela::platform::json
