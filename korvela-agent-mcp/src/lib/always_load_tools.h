#pragma once
// The tools that a tools/list answer marks for the client to load at once.
#include <array>
#include <string_view>

namespace korvela::agent {

inline constexpr std::array<std::string_view, 8> AlwaysLoadTools{
    "korvela.count_rows",
    "korvela.list_tables",
    "korvela.table_window",
    "korvela.create_field",
    "korvela.table_profile",
    "korvela.integration.list_providers",
    "korvela.integration.create_enrichment_column",
    "korvela.integration.run_enrichment_column",
};

}  // namespace korvela::agent
