// The installed pack's tables agree with the declarations and with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "declaration-model/enums.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationInput;
using catalog::IntegrationMethod;
using catalog::ProviderCatalogEntry;
using catalog::ProviderPack;

using MethodKey = std::pair<std::string, std::string>;

// Loads the built-in connector catalog once for the suite, then checks the tables of the installed
// provider pack against its catalog entries and against each other. The tests walk one table, such
// as summaries, step bindings, waterfalls or guides, and resolve the names in it through the
// static lookups of this fixture, which point into the installed catalog and give null when
// nothing matches. The load in the suite setup has to come first, because the pack is dereferenced
// without a check. The tests only read this shared state, so they don't depend on each other's
// order.
class CatalogConsistency : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(load_connector_catalog()); }

  static const ProviderPack& pack() { return *catalog::installed_provider_pack(); }

  // Ids are compared exactly. Null means either an unknown provider or a known one without that
  // method, so a caller that must tell the two apart looks up the entry first, as the guide test
  // does.
  static const IntegrationMethod* method(std::string_view provider, std::string_view id) {
    const ProviderCatalogEntry* entry = catalog::find_catalog_entry(provider);
    if (entry == nullptr) return nullptr;
    for (const IntegrationMethod& m : entry->methods) {
      if (m.id == id) return &m;
    }
    return nullptr;
  }

  // Looks only at the method's top-level inputs: a key found only among an input's children gives
  // null. Bindings, aliases, example members and depends_on keys checked through it must therefore
  // name top-level inputs.
  static const IntegrationInput* input(const IntegrationMethod& m, std::string_view key) {
    for (const IntegrationInput& i : m.inputs) {
      if (i.key == key) return &i;
    }
    return nullptr;
  }

  // With the groups [["term"], ["alt", "alt2"]], "alt2" gives true and a key in neither group
  // gives false. A method without groups gives false for any key.
  static bool in_one_of(const IntegrationMethod& m, std::string_view key) {
    for (const auto& group : m.one_of) {
      if (std::find(group.begin(), group.end(), key) != group.end()) return true;
    }
    return false;
  }
};

// The pairs are gathered in multisets, so a method summarised twice but declared once fails the
// comparison, which plain sets would hide. Methods are split by whether their entry has a
// declaration accessor only to pin the two totals; the summaries must equal both parts together.
TEST_F(CatalogConsistency, EveryCatalogMethodHasExactlyOneSummary) {
  std::multiset<MethodKey> summarised;
  for (const auto& s : pack().methods) summarised.emplace(s.provider, s.method);
  std::multiset<MethodKey> declared;
  std::multiset<MethodKey> built_in;
  for (const ProviderCatalogEntry& entry : pack().entries) {
    const bool from_file = catalog::declaration_accessor(entry.id.view()) != nullptr;
    for (const IntegrationMethod& m : entry.methods) (from_file ? declared : built_in).emplace(entry.id.str(), m.id);
  }
  // The totals are pinned by hand: adding or removing a method means changing a count here even
  // when its summary changes with it. At these counts the pack holds 132 + 10 = 142 summaries.
  EXPECT_EQ(declared.size(), 132u);
  EXPECT_EQ(built_in.size(), 10u);
  std::multiset<MethodKey> all = declared;
  all.insert(built_in.begin(), built_in.end());
  EXPECT_EQ(summarised, all);
}

// The input keys of all waterfalls go into one set, so a binding's source key has to exist in some
// waterfall, not necessarily in one that uses the step.
TEST_F(CatalogConsistency, EveryStepBindingBindsInputsOfItsMethodFromAWaterfall) {
  std::set<std::string_view> waterfall_inputs;
  for (const auto& w : pack().waterfalls) {
    for (const auto& i : w.inputs) waterfall_inputs.insert(i.key);
  }
  for (const auto& binding : pack().step_bindings) {
    SCOPED_TRACE(std::string(binding.provider) + " " + std::string(binding.method));
    const IntegrationMethod* m = method(binding.provider, binding.method);
    ASSERT_NE(m, nullptr);
    // An empty list would let the loop below pass without checking anything, so it is a failure by
    // itself.
    ASSERT_FALSE(binding.bindings.empty());
    for (const auto& b : binding.bindings) {
      SCOPED_TRACE(std::string(b.input));
      EXPECT_NE(input(*m, b.input), nullptr);
      EXPECT_TRUE(waterfall_inputs.contains(b.from));
      // An input the step can do without is one alternative of a one-of group.
      if (!b.required) {
        // The rule runs one way only: a required input may stand in a one-of group too.
        EXPECT_TRUE(in_one_of(*m, b.input));
      }
    }
  }
}

// Goes from steps to bindings, where the test before it goes from bindings to methods. A step that
// was added to a waterfall without a binding is caught only in this direction.
TEST_F(CatalogConsistency, EveryWaterfallStepIsBoundAndServesTheWaterfallsCapability) {
  for (const auto& w : pack().waterfalls) {
    for (const auto& step : w.steps) {
      SCOPED_TRACE(std::string(step.provider) + " " + std::string(step.method));
      const auto bound = std::find_if(pack().step_bindings.begin(), pack().step_bindings.end(), [&](const auto& b) {
        return b.provider == step.provider && b.method == step.method;
      });
      EXPECT_NE(bound, pack().step_bindings.end());
      const auto summary = std::find_if(pack().methods.begin(), pack().methods.end(), [&](const auto& s) {
        return s.provider == step.provider && s.method == step.method;
      });
      // This one has to stop the test because the next lines dereference the summary; the binding
      // above is only tested for being there, so its check can continue.
      ASSERT_NE(summary, pack().methods.end());
      EXPECT_EQ(summary->purpose.tag, catalog::MethodPurpose::Tag::capability);
      // The purpose value is a bare byte, which stands for a capability only under the tag checked
      // just above.
      EXPECT_EQ(summary->purpose.value, static_cast<std::uint8_t>(w.capability));
    }
  }
}

// Reads each guide as raw text in passes: headings, line ends, quotes closed per line, then each
// backtick span. Names found in the spans are resolved against the catalog or the role list, and
// the roles are collected so that a guide that leaves one out fails too.
TEST_F(CatalogConsistency, GuidesNameOnlyMethodsThatExistAndEveryRole) {
  const std::set<std::string> roles = {"campaign.create",    "campaign.settings", "campaign.schedule",
                                       "campaign.mailboxes", "sequence.write",    "sequence.read",
                                       "variable.create",    "lead.push",         "campaign.launch"};
  const std::map<std::string_view, std::string_view> headings = {
      {"emailbison", "# EmailBison\r\n"}, {"instantly", "# Instantly\r\n"}, {"smartlead", "# Smartlead\r\n"}};
  for (const auto& syntax : pack().copy_syntax) {
    SCOPED_TRACE(std::string(syntax.provider));
    const std::string_view guide = syntax.guide;
    // The heading must be the very first bytes of the guide. at() throws for a provider that has
    // no heading above, so a new copy syntax row needs a heading there as well.
    EXPECT_TRUE(guide.starts_with(headings.at(syntax.provider)));
    // The line breaks on both sides match a whole heading line only: "### Roles" or "## Roles and
    // more" doesn't count.
    for (std::string_view section : {"\r\n## Roles\r\n", "\r\n## Copy syntax\r\n", "\r\n## Pitfalls\r\n"}) {
      EXPECT_NE(guide.find(section), std::string_view::npos) << section;
    }
    // Every line ends in CRLF: no line feed without its carriage return.
    for (std::size_t at = guide.find('\n'); at != std::string_view::npos; at = guide.find('\n', at + 1)) {
      // The position is tested first because a line feed at byte 0 has no byte before it.
      ASSERT_TRUE(at > 0 && guide[at - 1] == '\r') << "byte " << at;
    }
    // The agent copies quoted syntax and names as they stand, so wrapping never
    // breaks one: each line closes every quote and backtick it opens.
    for (std::size_t start = 0; start < guide.size();) {
      // For a last line without CRLF, find gives npos and min turns it into the guide's size, so
      // that line is still checked. Adding 2 to the end then passes the size and ends the loop.
      const std::size_t end = std::min(guide.find("\r\n", start), guide.size());
      const std::string_view line = guide.substr(start, end - start);
      EXPECT_EQ(std::count(line.begin(), line.end(), '"') % 2, 0) << line;
      EXPECT_EQ(std::count(line.begin(), line.end(), '`') % 2, 0) << line;
      start = end + 2;
    }

    std::set<std::string> roles_named;
    // Takes backticks in pairs from the start and resumes after each closing one. A stray backtick
    // would shift all later pairs, and an odd total ends at the assertion on the closing one.
    for (std::size_t open = guide.find('`'); open != std::string_view::npos;) {
      const std::size_t close = guide.find('`', open + 1);
      ASSERT_NE(close, std::string_view::npos);
      const std::string_view quoted = guide.substr(open + 1, close - open - 1);
      open = guide.find('`', close + 1);
      // Role keys and methods are two lower-case names joined by a dot.
      const std::size_t dot = quoted.find('.');
      // `lead.push` passes, while `{{first_name}}` has no dot and `api.v2` has a digit, so both
      // are skipped. A method name with a digit or a capital would be skipped unchecked as well.
      const bool dotted_names = dot != std::string_view::npos && quoted.find_first_not_of("abcdefghijklmnopqrstuvwxyz_.") == std::string_view::npos;
      if (!dotted_names) continue;
      const std::string_view head = quoted.substr(0, dot);
      // A known provider before the dot makes the span a method name, which must belong to the
      // guide's own provider. Any other span of this shape must be a role, so a quoted file name
      // such as `notes.txt` would fail here.
      if (catalog::find_catalog_entry(head) != nullptr) {
        EXPECT_EQ(head, syntax.provider) << quoted;
        EXPECT_NE(method(head, quoted.substr(dot + 1)), nullptr) << quoted;
      } else {
        EXPECT_TRUE(roles.contains(std::string(quoted))) << quoted;
        roles_named.insert(std::string(quoted));
      }
    }
    // Repeated mentions collapse in the set; what fails here is a role that the guide leaves out.
    EXPECT_EQ(roles_named, roles);

    // Both names are optional: an absent one is passed over, a present one must be a method of
    // this provider.
    for (const auto& named : {syntax.variable_list_method, syntax.variable_create_method}) {
      if (named) {
        EXPECT_NE(method(syntax.provider, *named), nullptr) << *named;
      }
    }
  }
}

// A summary that promises a number of leads per call promises the provider's
// bulk limit, the one its guide and copy syntax give.
TEST_F(CatalogConsistency, BulkLeadSummariesStateTheProvidersBulkLimit) {
  constexpr std::string_view kUpTo = "up to ";
  int stated = 0;
  for (const auto& s : pack().methods) {
    const std::size_t at = s.summary.find(kUpTo);
    // " leads" may stand anywhere after the first "up to ", so "up to 5 campaigns of leads" is
    // selected too and then fails the exact comparison below.
    if (at == std::string_view::npos || s.summary.find(" leads", at) == std::string_view::npos) continue;
    SCOPED_TRACE(std::string(s.provider) + " " + std::string(s.method));
    ++stated;
    const auto syntax = std::find_if(pack().copy_syntax.begin(), pack().copy_syntax.end(),
                                     [&](const auto& row) { return row.provider == s.provider; });
    ASSERT_NE(syntax, pack().copy_syntax.end());
    ASSERT_TRUE(syntax->bulk_lead_limit);
    // For a limit of 400 the text must go on as "up to 400 leads". "up to 4000 leads" fails, and
    // so does a number written with a thousands separator.
    EXPECT_TRUE(s.summary.substr(at).starts_with(std::string(kUpTo) + std::to_string(*syntax->bulk_lead_limit) +
                                                 " leads"))
        << s.summary;
  }
  // Without this, rewording the summaries so that none matches would leave the test passing with
  // nothing checked.
  EXPECT_GT(stated, 0);
}

// The korvela methods share their contract with blitz field by field, so a change to one side has
// to be made on the other as well. Only people_search has a different id there, find_people.
TEST_F(CatalogConsistency, KorvelaSearchAndEnrichmentAreBlitzsMethods) {
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"people_search", "find_people"},         {"company_search", "company_search"},
      {"find_work_email", "find_work_email"},   {"find_phone", "find_phone"},
      {"person_enrichment", "person_enrichment"}, {"company_enrichment", "company_enrichment"},
  };
  for (const auto& [own, blitz_id] : pairs) {
    SCOPED_TRACE(std::string(own));
    const IntegrationMethod* k = method("korvela", own);
    const IntegrationMethod* b = method("blitz", blitz_id);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(k->inputs, b->inputs);
    EXPECT_EQ(k->output_fields, b->output_fields);
    EXPECT_EQ(k->output_paths, b->output_paths);
    EXPECT_EQ(k->pagination, b->pagination);
    EXPECT_EQ(k->result_path, b->result_path);
    EXPECT_EQ(k->auth, b->auth);
    EXPECT_EQ(k->kind, b->kind);
    EXPECT_EQ(k->verb, b->verb);
    EXPECT_EQ(k->example, b->example);
    EXPECT_EQ(k->one_of, b->one_of);
    // Where they differ: korvela answers them itself.
    EXPECT_EQ(k->path, "/");
    // From the path on, only korvela's side is pinned; what blitz holds in these fields isn't
    // compared.
    EXPECT_EQ(k->result, nullptr);
    EXPECT_FALSE(k->success);
    EXPECT_EQ(k->logo, "korvela");
  }
}

TEST_F(CatalogConsistency, TableMethodsAndTheKeyAliasNameRealMethods) {
  for (const auto& t : pack().table_methods) {
    SCOPED_TRACE(std::string(t.method));
    const IntegrationMethod* m = method(t.provider, t.method);
    ASSERT_NE(m, nullptr);
    // Not all methods have a result, as the korvela methods in the test above show, so the pointer
    // is checked before its source is read.
    ASSERT_NE(m->result, nullptr);
    EXPECT_EQ(m->result->source, "Korvela's own table method: the answer is built in process");
  }
  // The new key must be a current input and the old key must not be one, otherwise one name would
  // mean both an alias and an input of its own.
  for (const auto& alias : pack().key_aliases) {
    const IntegrationMethod* m = method(alias.provider, alias.method);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(input(*m, alias.new_key), nullptr);
    EXPECT_EQ(input(*m, alias.old_key), nullptr);
  }
}

// The pins are a JSON object from "provider:method" to an array of versions, and only the last
// version is compared with the current inputs. Changing an input's key, type or required flag
// therefore needs a matching last version; earlier ones aren't read.
TEST_F(CatalogConsistency, TheLastInputPinsOfEveryMethodAreItsCurrentInputs) {
  if (pack().input_pins.empty()) GTEST_SKIP() << "no input pins text is embedded yet";
  // Pins the byte length of the text, so an edit that changes its length has to update this number
  // too.
  EXPECT_EQ(pack().input_pins.size(), 118104u);
  const auto pins = platform::json::parse(pack().input_pins);
  ASSERT_TRUE(pins);
  ASSERT_NE(pins->if_object(), nullptr);
  const auto type_names = model::variant_names<model::InputType>();

  std::set<std::string> expected_keys;
  for (const ProviderCatalogEntry& entry : pack().entries) {
    for (const IntegrationMethod& m : entry.methods) {
      // This provider has no pins. Its keys stay out of the expected set, so a pin added for it
      // would fail the last comparison.
      if (entry.id.view() == "custom_http") continue;
      const std::string key = entry.id.str() + ":" + m.id;
      SCOPED_TRACE(key);
      expected_keys.insert(key);
      const platform::json::Value* versions = pins->get(key);
      ASSERT_NE(versions, nullptr);
      ASSERT_NE(versions->if_array(), nullptr);
      ASSERT_FALSE(versions->if_array()->empty());
      const platform::json::Value& last = versions->if_array()->back();

      // Both parts are compared as compact text, so order counts. Required keys stay in
      // declaration order while types are set in key order: required inputs "b" then "a" give
      // ["b","a"], but the types start with "a".
      platform::json::Array required;
      platform::json::Object types;
      std::vector<const IntegrationInput*> by_key;
      for (const IntegrationInput& i : m.inputs) {
        if (i.required) required.emplace_back(i.key);
        by_key.push_back(&i);
      }
      std::sort(by_key.begin(), by_key.end(), [](const auto* a, const auto* b) { return a->key < b->key; });
      for (const IntegrationInput* i : by_key) {
        // The names are indexed by the enum's numeric value, so their order has to follow the
        // values of InputType.
        types.set(i->key, platform::json::Value(std::string(type_names[static_cast<std::size_t>(i->type)])));
      }
      EXPECT_EQ(platform::json::write_compact(*last.get("required")),
                platform::json::write_compact(platform::json::Value(std::move(required))));
      EXPECT_EQ(platform::json::write_compact(*last.get("types")),
                platform::json::write_compact(platform::json::Value(std::move(types))));
    }
  }
  // Covers the other direction: the loop above looks up only methods that exist, so it wouldn't
  // notice a pin left behind by a removed method.
  std::set<std::string> keys;
  for (const auto& member : *pins->if_object()) keys.insert(member.key);
  EXPECT_EQ(keys, expected_keys);
}

// Visits the nested inputs with an explicit stack; the visiting order doesn't matter because each
// input is judged by itself. The keys that a nested input depends on are still looked up among the
// method's top-level inputs.
TEST_F(CatalogConsistency, BuiltInInputsReferToInputsOfTheirMethod) {
  for (std::string_view id : {"korvela", "custom_http"}) {
    for (const IntegrationMethod& m : catalog::find_catalog_entry(id)->methods) {
      SCOPED_TRACE(m.id);
      std::vector<const IntegrationInput*> pending;
      for (const IntegrationInput& i : m.inputs) pending.push_back(&i);
      while (!pending.empty()) {
        const IntegrationInput* i = pending.back();
        pending.pop_back();
        for (const IntegrationInput& child : i->children) pending.push_back(&child);
        if (const auto* object = std::get_if<catalog::InputSource::Object>(&i->source.form)) {
          for (const std::string& key : object->depends_on) EXPECT_NE(input(m, key), nullptr) << key;
        }
        EXPECT_TRUE(i->accepts_field || i->accepts_value) << i->key;
        // Both texts hold JSON, so a string needs its own quotes: "abc" with them parses, a bare
        // abc doesn't.
        for (const auto& text : {i->example, i->default_value}) {
          if (text) {
            EXPECT_TRUE(platform::json::parse(*text)) << i->key << ": " << *text;
          }
        }
      }
      if (!m.example) continue;
      // A method's example is one JSON object of the method's own inputs.
      const auto example = platform::json::parse(*m.example);
      ASSERT_TRUE(example);
      ASSERT_NE(example->if_object(), nullptr);
      // Only the member names are checked; the example may leave out inputs, and its values aren't
      // compared with their types.
      for (const auto& member : *example->if_object()) EXPECT_NE(input(m, member.key), nullptr) << member.key;
    }
  }
}

}  // namespace
}  // namespace korvela::kit
