/*
 * Supplies the fixed name tables that the classifier searches, as views of constant arrays that
 * last as long as the program. Product names are looked up by exact name first and then by the
 * rules, where the first matching row decides, so the order of the rules is part of their meaning.
 * The category also governs repeats: read makes a call repeatable unless one of the two retry
 * lists, which are consulted earlier, says otherwise.
 */
#include "korvela-agent-mcp/src/lib/tool_category_rules.h"

namespace korvela::agent {

namespace {

using enum ToolCategory;
using enum NameMatch;

// These are compared as full names, prefix included. A browser tool that is not listed, such as
// mcp.browser.browser_click, falls to external instead of web.
constexpr std::string_view kWebBrowserTools[] = {
    "mcp.browser.browser_find",          "mcp.browser.browser_navigate",
    "mcp.browser.browser_snapshot",      "mcp.browser.browser_wait_for",
    "mcp.browser.browser_navigate_back", "mcp.browser.browser_take_screenshot",
};

// A plain name without the product prefix that is missing here ends as filesystem unless it names
// a shell, so a bare list_bots is not a read although korvela.list_bots is.
constexpr std::string_view kBareReadTools[] = {
    "health", "get_rows", "count_rows", "list_tables", "search_cells", "table_window", "table_profile",
};

// Names that the rules would sort differently or not at all belong here.
// integration.list_import_status contains "list_import" and would become import,
// integration.run_action would become enrichment_run through "integration.run_", and memory_save
// matches no rule and would be unknown.
constexpr ExactToolName kExactProductTools[] = {
    {"ask_user", read},
    {"list_bots", read},
    {"message_bot", read},
    {"memory_search", read},
    {"save_progress", read},
    {"integration.get_action", read},
    {"integration.search_actions", read},
    {"integration.list_import_stop", read},
    {"integration.list_import_status", read},
    {"integration.preview_enrichment_column", read},
    {"memory_save", view_settings},
    {"list_import", import},
    {"finish_sign_in", external},
    {"request_sign_in", external},
    {"set_run_condition", configuration},
    {"clear_run_condition", configuration},
    {"integration.list_providers", configuration},
    {"integration.create_waterfall", configuration},
    {"integration.save_http_request", configuration},
    {"integration.create_enrichment_column", configuration},
    {"integration.run_action", provider_action},
};

// Narrow rows must stay above the broad ones that also match. get_interface ends with
// "_interface", so its read row has to precede that configuration row; rename_table must meet its
// own row before "rename_", and delete_field before "delete_", which would make it data_write. The
// view rows precede "get_", so get_view is view_settings and not read. A begins_with text covers
// longer names too: delete_table_rows is table_change, not data_write. Putting a new row too high
// can therefore change the category, and with it the repeat rule, of names that already work.
constexpr ToolNameRule kProductToolRules[] = {
    {contains, "list_import", import},
    {contains, "start_search_job", import},

    {begins_with, "run_enrichment", enrichment_run},
    {begins_with, "run_capability", enrichment_run},
    {begins_with, "enrichment", enrichment_run},
    {begins_with, "integration.run_", enrichment_run},
    {contains, "run_enrichment", enrichment_run},

    {begins_with, "create_commit", version_history},
    {begins_with, "restore_", version_history},
    {begins_with, "fork_", version_history},
    {begins_with, "create_branch", version_history},

    {begins_with, "create_table", table_change},
    {begins_with, "delete_table", table_change},
    {begins_with, "rename_table", table_change},

    {ends_with, "_view", view_settings},
    {begins_with, "view_", view_settings},
    {begins_with, "set_active_query", view_settings},
    {begins_with, "clear_active_query", view_settings},
    {begins_with, "set_field_visibility", view_settings},
    {begins_with, "reorder_fields", view_settings},

    {is, "get_interface", read},
    {is, "list_interfaces", read},
    {is, "preview_aggregate", read},
    {is, "suggest_dashboard", read},
    {is, "get_interface_schema", read},

    {ends_with, "_interface", configuration},
    {is, "add_interface_blocks", configuration},
    {is, "move_interface_block", configuration},
    {begins_with, "create_interface_", configuration},
    {begins_with, "update_interface_", configuration},
    {begins_with, "delete_interface_", configuration},
    {begins_with, "rename_", configuration},
    {begins_with, "create_field", configuration},
    {begins_with, "create_formula_field", configuration},
    {begins_with, "delete_field", configuration},
    {begins_with, "add_field", configuration},
    {begins_with, "move_field", configuration},
    {begins_with, "hide_field", configuration},
    {begins_with, "schema", configuration},
    {begins_with, "change_field_type", configuration},
    {is, "update_formula_field", configuration},

    {begins_with, "find_replace", data_write},
    {begins_with, "dedupe_", data_write},
    {begins_with, "insert_", data_write},
    {begins_with, "update_", data_write},
    {begins_with, "delete_", data_write},
    {begins_with, "bulk_", data_write},
    {begins_with, "set_cell", data_write},
    {is, "set_table_dedupe", data_write},

    {begins_with, "list_", read},
    {begins_with, "get_", read},
    {begins_with, "search_", read},
    {begins_with, "count_", read},
    {begins_with, "table_", read},
    {begins_with, "health", read},
    {begins_with, "describe_", read},
    {begins_with, "inspect_", read},
    {begins_with, "preview_", read},
    {begins_with, "extract_", read},
    {begins_with, "aggregate", read},
    {begins_with, "group_counts", read},
    {begins_with, "json_shape", read},
};

// All three are read in the exact table, so without this list a call with the product prefix would
// be repeated after a broken connection. An entry here also beats one in the list below, because
// this list is checked first.
constexpr std::string_view kNeverRetriedTools[] = {
    "message_bot",
    "save_progress",
    "integration.list_import_stop",
};

// Its category is configuration, which on its own would rule out a second send.
constexpr std::string_view kAlwaysRetriedTools[] = {
    "integration.list_providers",
};

}  // namespace

// Each span takes its length from its array, so a new row needs no change here.
std::span<const std::string_view> web_browser_tools() { return kWebBrowserTools; }
std::span<const std::string_view> bare_read_tools() { return kBareReadTools; }
std::span<const ExactToolName> exact_product_tools() { return kExactProductTools; }
std::span<const ToolNameRule> product_tool_rules() { return kProductToolRules; }
std::span<const std::string_view> never_retried_tools() { return kNeverRetriedTools; }
std::span<const std::string_view> always_retried_tools() { return kAlwaysRetriedTools; }

}  // namespace korvela::agent
