#pragma once

// The two catalog entries that no declaration file gives: korvela's own table,
// search and enrichment methods, and the user's custom HTTP request. They are the
// program's constant data: a file could not state them (an input that takes a
// field of the row but no literal, the credential code 3).

#include "declaration-catalog/catalog_records.h"

namespace korvela::catalog {

ProviderCatalogEntry korvela_catalog_entry();
ProviderCatalogEntry custom_http_catalog_entry();

}  // namespace korvela::catalog
