#pragma once

// The fixture provider of the call checks and request building, shared by their
// tests and their fuzz target: a method with every place and kind, a GET with a
// one_of and a body field, a placeholder used twice, one that no field fills, one
// left to a fields authentication, and a removed method.

#include <string_view>

#include "declaration-catalog/connector_declaration.h"

namespace korvela::kit::testing {

// "post" (POST) has a path field of kind id whose placeholder stands twice, query
// and body fields of every kind, two fields sent under one wire name and two
// implied fields; "search" (GET) has a one_of; "placed" (DELETE) and "unfilled"
// (GET) are completed by call_fixture.
inline constexpr std::string_view kCallFixture = R"({
  "format": 2, "provider": "fixture", "version": 1, "tier": "community",
  "base_url": "https://api.example.com", "auth": {"header": {"name": "X-Key", "prefix": ""}},
  "headers": {"X-Client": "fixture"},
  "resend": "until_received", "name": "Fixture", "category": "enrichment", "logo": "fixture.svg",
  "methods": [
    {"id": "post", "label": "Post", "description": "Every place and kind.", "kind": "provider_action",
     "verb": "POST", "path": "/items/{item_id}/copy/{item_id}",
     "inputs": [
       {"key": "item", "type": "string", "description": "Item"},
       {"key": "q", "type": "string", "description": "Query", "required": true},
       {"key": "extra", "type": "string", "description": "Extra"},
       {"key": "note", "type": "string", "description": "Note", "required": true}
     ],
     "fields": [
       {"input": "item", "wire": "item_id", "in": "path", "kind": "id"},
       {"input": "q", "in": "query", "kind": "text"},
       {"input": "n", "in": "query", "kind": "integer"},
       {"input": "mode", "in": "query", "kind": {"choice": ["regular", "deepverify"]}},
       {"input": "fast", "in": "query", "kind": {"flag": "1"}},
       {"input": "tags", "in": "body", "kind": "list"},
       {"input": "count", "in": "body", "kind": "number"},
       {"input": "on", "in": "body", "kind": {"bool_or": false}},
       {"input": "source", "in": "body", "kind": {"fixed": "api"}},
       {"input": "yes", "in": "body", "kind": "bool"},
       {"input": "count_again", "wire": "count", "in": "body", "kind": "integer"}
     ]},
    {"id": "search", "label": "Search", "description": "A GET with one_of.", "kind": "provider_action",
     "verb": "GET", "path": "/search",
     "inputs": [
       {"key": "term", "type": "string", "description": "Term", "required": true},
       {"key": "alt", "type": "string", "description": "Alt"},
       {"key": "alt2", "type": "string", "description": "Alt 2"}
     ],
     "one_of": [["term"], ["alt", "alt2"]], "unmet": "alt",
     "fields": [{"input": "term", "in": "query", "kind": "text"},
                {"input": "alt", "in": "query", "kind": "text"},
                {"input": "alt2", "in": "query", "kind": "text"}]},
    {"id": "placed", "label": "Placed", "description": "Auth placeholder.", "kind": "provider_action",
     "verb": "DELETE", "path": "/p/{id}",
     "inputs": [{"key": "id", "type": "string", "description": "Id", "required": true}],
     "fields": [{"input": "id", "in": "path", "kind": "text"}]},
    {"id": "unfilled", "label": "Unfilled", "description": "A gap.", "kind": "provider_action",
     "verb": "GET", "path": "/u/{id}",
     "inputs": [{"key": "id", "type": "string", "description": "Id", "required": true}],
     "fields": [{"input": "id", "in": "path", "kind": "text"}]},
    {"id": "old", "label": "Old", "description": "Removed.", "kind": "provider_action",
     "verb": "GET", "path": "/old", "inputs": []}
  ]
})";

inline constexpr std::string_view kCallFixtureMethods[] = {"post", "search", "placed", "unfilled", "old"};

// The shapes that the declaration checks refuse, edited into the read fixture: a
// body field "filter" under GET ("search"), a placeholder "{gap}" that no field
// fills ("unfilled"), a fields authentication that places "{account}" in the path
// ("placed"), and a tombstone for "old".
inline catalog::ConnectorDeclaration call_fixture(catalog::ConnectorDeclaration d) {
  for (catalog::MethodDeclaration& declared : d.methods) {
    if (declared.id != "search") continue;
    declared.fields.push_back(
        {catalog::RequestFieldKind{catalog::RequestFieldKind::Text{}}, "filter", "filter", model::PlaceFile::body});
  }
  for (catalog::IntegrationMethod& method : d.catalog.methods) {
    if (method.id == "unfilled") method.path = "/u/{id}/{gap}";
    if (method.id != "placed") continue;
    method.path = "/p/{id}/{account}";
    method.auth.form =
        catalog::ProviderAuth::Fields{"fixture", {{catalog::AuthPlacement::Kind::path, "account", "account", ""}}};
  }
  d.tombstones.push_back({"old", "retired", 1, std::nullopt});
  return d;
}

}  // namespace korvela::kit::testing
