/*
 * Checks the rules that turn a tool's name into a category, a retry flag and a timeout. Each test
 * walks a table of names with the expected answers, and nothing but the name goes in. Many rows
 * come in near pairs, where one letter, a capital or a missing prefix changes the answer, so the
 * tables pin down both where a rule ends and which rule wins when several match. A change to the
 * order of the rules should show up here as a changed row.
 */
#include "korvela-agent-mcp/src/lib/tool_classifier.h"

#include <gtest/gtest.h>

#include <string>

#include "korvela-agent-mcp/src/lib/tool_timeouts.h"

namespace korvela::agent {
namespace {

using enum ToolCategory;

// Several rows fix the order of the rules. korvela.get_rows_view starts like a reading tool but
// ends as view_settings, and korvela.get_exec is shell because of its whole word exec, while
// korvela.get_execute stays read. The fallback depends on the prefix: korvela.frobnicate is
// unknown, but frobnicate alone is filesystem. KORVELA.get_rows matches no reading rule because of
// its capitals, yet is unknown rather than filesystem, so the fallback does see the prefix in it.
TEST(ToolClassifier, SortsNamesAndDerivesRetrySafety) {
  struct Case {
    std::string name;
    ToolCategory category;
    // Listed apart from the category because neither follows from the other. korvela.message_bot
    // is read but must not be retried, and korvela.integration.list_providers is configuration but
    // may be. Without its product prefix that last name falls to filesystem and keeps its retry
    // flag.
    bool retry_safe;
  } cases[] = {
      // Reading tools, bare or with the product prefix.
      {"korvela.get_rows", read, true},
      {"korvela.table_profile", read, true},
      {"korvela.health", read, true},
      {"health", read, true},
      {"table_window", read, true},
      {"Health", filesystem, false},
      // Every bare name, exact name and prefix that gives read, which decides the
      // retry of a broken connection.
      {"get_rows", read, true},
      {"count_rows", read, true},
      {"list_tables", read, true},
      {"search_cells", read, true},
      {"table_profile", read, true},
      {"korvela.ask_user", read, true},
      {"korvela.list_bots", read, true},
      {"korvela.memory_search", read, true},
      {"korvela.integration.get_action", read, true},
      {"korvela.integration.search_actions", read, true},
      {"korvela.integration.list_import_status", read, true},
      {"korvela.list_interfaces", read, true},
      {"korvela.preview_aggregate", read, true},
      {"korvela.suggest_dashboard", read, true},
      {"korvela.get_interface_schema", read, true},
      {"korvela.list_fields", read, true},
      {"korvela.search_rows", read, true},
      {"korvela.count_values", read, true},
      {"korvela.table_summary", read, true},
      {"korvela.healthcheck", read, true},
      {"korvela.describe_table", read, true},
      {"korvela.inspect_json_cell", read, true},
      {"korvela.preview_formula", read, true},
      {"korvela.extract_json_path", read, true},
      // Exact names whose retry safety differs from their category.
      {"korvela.integration.list_providers", configuration, true},
      {"integration.list_providers", filesystem, true},
      {"korvela.message_bot", read, false},
      {"korvela.save_progress", read, false},
      {"korvela.integration.list_import_stop", read, false},
      {"korvela.integration.preview_enrichment_column", read, true},
      {"korvela.integration.run_action", provider_action, false},
      {"korvela.memory_save", view_settings, false},
      {"korvela.list_import", import, false},
      {"korvela.request_sign_in", external, false},
      {"korvela.set_run_condition", configuration, false},
      // Shell, by part of a word or by the whole word exec.
      {"korvela.run_bash", shell, false},
      {"korvela.open_Terminal", shell, false},
      {"korvela.run_command_now", shell, false},
      {"korvela.get_exec", shell, false},
      {"tool-exec-now", shell, false},
      {"korvela.get_execute", read, true},
      {"korvela.get\xc3\xa9" "exec", shell, false},
      // Capitals, hyphens, spaces and non-ASCII characters.
      {"Read", filesystem, false},
      {"Write", filesystem, false},
      {"read-file", filesystem, false},
      {"KORVELA.get_rows", unknown, false},
      {"korvela.Get_rows", unknown, false},
      {"korvela.get rows", unknown, false},
      {"\xe2\x84\xaaorvela.get_rows", unknown, false},  // KELVIN SIGN lowers to k
      {"k\xc3\xb6rvela.get_rows", filesystem, false},
      // The external family and web access.
      {"mcp.", external, false},
      {"mcp.browser.browser_click", external, false},
      {"mcp.my-server.do_thing", external, false},
      {"mcp. ", unknown, false},
      {"mcp.\xc3\xa9", unknown, false},
      {"mcp.browser.browser_navigate", web, false},
      {"mcp.browser.browser_take_screenshot", web, false},
      {"WebFetch", web, false},
      {"WebSearch", web, false},
      {"webfetch", filesystem, false},
      // Rules on the rest, in their order.
      {"korvela.get_rows_view", view_settings, false},
      {"korvela.view_settings", view_settings, false},
      {"korvela.reorder_fields", view_settings, false},
      {"korvela.delete_table_rows", table_change, false},
      {"korvela.delete_field", configuration, false},
      {"korvela.delete_rows", data_write, false},
      {"korvela.update_formula_field", configuration, false},
      {"korvela.update_formula_fields", data_write, false},
      {"korvela.create_formula_field_now", configuration, false},
      {"korvela.set_table_dedupe", data_write, false},
      {"korvela.set_table_dedupe_now", unknown, false},
      {"korvela.set_cell_value", data_write, false},
      {"korvela.integration.list_import_preview", import, false},
      {"korvela.start_search_job", import, false},
      {"korvela.integration.run_enrichment_column", enrichment_run, false},
      {"korvela.integration.run_anything", enrichment_run, false},
      {"korvela.preview_run_enrichment", enrichment_run, false},
      {"korvela.create_commit", version_history, false},
      {"korvela.restore_version", version_history, false},
      {"korvela.get_interface", read, true},
      {"korvela.get_interface_blocks", read, true},
      {"korvela.update_interface", configuration, false},
      {"korvela.move_interface_block", configuration, false},
      {"korvela.rename_field", configuration, false},
      {"korvela.schema_change", configuration, false},
      {"korvela.group_counts", read, true},
      {"korvela.json_shape", read, true},
      {"korvela.aggregate_rows", read, true},
      // A rest that matches nothing is unknown; without the prefix it is filesystem.
      {"korvela.frobnicate", unknown, false},
      {"frobnicate", filesystem, false},
      {"korvela.", unknown, false},
      {"", filesystem, false},
  };
  // Both checks are EXPECT, so one wrong row does not hide the others, and the trace names the row
  // that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_tool(c.name), c.category);
    // A wrong true here would let a call that changes data be sent twice after a broken
    // connection, so a new tool needs a row for this flag as well as for its category.
    EXPECT_EQ(compute_tool_flags(c.name).retry_safe, c.retry_safe);
  }
}

// Names match whole, apart from the browser family, and any other name gets 10 seconds.
// korvela.ask_user gets 600, but korvela.ask_user_now and ask_user without the prefix get 10; the
// product prefix is not optional here as it is for some reading tools above. The browser prefix
// includes its final dot: mcp.browser. gets 630 and mcp.browser gets 10.
TEST(ToolTimeouts, ByExactNameOrBrowserPrefix) {
  struct Case {
    std::string_view name;
    // Whole seconds, so 630 is ten and a half minutes.
    std::uint32_t seconds;
  } cases[] = {
      {"mcp.call_tool", 630},
      {"korvela.ask_user", 600},
      {"korvela.message_bot", 600},
      {"korvela.request_sign_in", 630},
      {"korvela.integration.run_enrichment_column", 600},
      {"korvela.integration.preview_enrichment_column", 120},
      {"mcp.browser.", 630},
      {"mcp.browser.browser_click", 630},
      {"mcp.browser", 10},
      {"korvela.ask_user_now", 10},
      {"ask_user", 10},
      {"korvela.get_rows", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lookup_tool_timeout(c.name), c.seconds);
  }
}

}  // namespace
}  // namespace korvela::agent
