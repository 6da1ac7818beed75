#pragma once

// The two fixed orders of the 24 providers that have a declaration file.

#include <array>
#include <string_view>

namespace korvela::catalog {

// The order in which start-up reads the declarations, and of the declaration
// accessor table; the pack's objects follow it.
inline constexpr std::array<std::string_view, 24> kCatalogOrder = {
    "leadmagic", "millionverifier", "findymail", "bounceban", "reoon",    "prospeo",
    "icypeas",   "emailbison",      "blitz",     "smartlead", "instantly", "serper",
    "parallel",  "spider",          "exa",       "anthropic", "openai",   "leadocean",
    "theirstack", "apify",          "datagma",   "zenrows",   "aiark",    "adyntel",
};

// The order of the provider pack's entries, before the two built-in entries.
inline constexpr std::array<std::string_view, 24> kPackOrder = {
    "leadmagic", "bounceban", "reoon",     "millionverifier", "findymail", "prospeo",
    "icypeas",   "serper",    "blitz",     "emailbison",      "anthropic", "openai",
    "parallel",  "spider",    "instantly", "smartlead",       "exa",       "leadocean",
    "theirstack", "apify",    "datagma",   "zenrows",         "aiark",     "adyntel",
};

}  // namespace korvela::catalog
