#pragma once

// Sample connector files for the tests of reading and checking, and the edits
// that turn a sample into a file with one fault.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "declaration-catalog/read_connector_file.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::catalog {

namespace json = platform::json;

// A small declaration that reads cleanly: two methods, a named result, an object
// listed by the second method, and examples written in ways the parsed value
// would not keep.
inline constexpr std::string_view kSample = R"({
  "$schema": "../../connector.schema.json",
  "format": 2,
  "provider": "sample_2",
  "version": 3,
  "tier": "community",
  "base_url": "https://api.example.com:8443",
  "auth": {"header": {"name": "Authorization", "prefix": "Bearer "}},
  "resend": "never",
  "name": "Sample",
  "category": "enrichment",
  "logo": "sample.svg",
  "rate_limit": {"requests_per_minute": 60, "window_ms": 60000},
  "timeout_ms": 90000,
  "results": {
    "person": {"capability": "record", "fields": [{"to": "email", "from": "/email"}],
               "rules": [{"at": "/email", "test": "present", "class": "found", "billable": true}],
               "settled": [{"status": 404, "class": "not_found"}], "source": "documentation"}
  },
  "objects": [{"name": "lists", "read": "lists", "items": "/data", "label": "/name"}],
  "methods": [
    {
      "id": "find",
      "label": "Find a person",
      "description": "Finds one person.",
      "kind": "row_enrich",
      "verb": "POST",
      "path": "/people/find",
      "result": "person",
      "inputs": [
        {"key": "email", "type": "email", "description": "Work email", "required": true,
         "example": "a\u0040example.com"},
        {"key": "tags", "type": "array", "description": "Tags", "example": "[1, 2]",
         "children": [{"key": "tag", "type": "object", "description": "One tag", "default": {"b": 1.50, "b": 2}}]}
      ],
      "example": {"email" : "a@example.com", "n": 1E+3, "n": 2},
      "fields": [{"input": "email", "in": "body", "kind": "text"}],
      "outputs": [{"to": "email", "from": ["/email"], "kind": "text"}]
    },
    {
      "id": "lists",
      "label": "Lists",
      "description": "Lists the lists.",
      "kind": "provider_action",
      "verb": "GET",
      "path": "/lists/{team}",
      "rate_limit": {"requests_per_minute": 5, "window_ms": 1000},
      "inputs": [{"key": "team", "type": "string", "description": "Team"}],
      "fields": [{"input": "team", "in": "path", "kind": "text"}]
    }
  ]
})";

// A `fields` provider that reads cleanly: an API key in the body, an account
// email in a header, a region in the path; every method has a body and the
// region placeholder, and the connection test signs like a method.
inline constexpr std::string_view kFieldsSample = R"({
  "format": 2,
  "provider": "fielded",
  "version": 2,
  "tier": "official",
  "base_url": "https://api.example.com",
  "auth": {"fields": [
    {"in": "body", "field": "api_key", "name": "api_key"},
    {"in": "header", "field": "email", "name": "X-Account", "prefix": "mail "},
    {"in": "path", "field": "region", "name": "region"}
  ]},
  "resend": "never",
  "name": "Fielded",
  "category": "Ads intelligence",
  "logo": "fielded",
  "credential": "fields",
  "connection": [
    {"name": "api_key", "label": "API key", "kind": "secret", "required": true, "help": "h"},
    {"name": "email", "label": "Account email", "kind": "secret", "required": true, "help": "h"},
    {"name": "region", "label": "Region", "kind": "text", "required": true, "help": "h"}
  ],
  "test": {"verb": "POST", "path": "/{region}/credits"},
  "headers": {"X-Client": "korvela"},
  "methods": [
    {
      "id": "lookup",
      "label": "Look up",
      "description": "Looks up a domain.",
      "kind": "row_enrich",
      "verb": "POST",
      "path": "/{region}/lookup/{domain}",
      "inputs": [
        {"key": "domain", "type": "domain", "description": "Domain"},
        {"key": "country", "type": "string", "description": "Country"}
      ],
      "fields": [
        {"input": "domain", "in": "path", "kind": "text"},
        {"input": "country", "in": "body", "kind": "text"}
      ]
    },
    {
      "id": "keywords",
      "label": "Keywords",
      "description": "Lists a domain's keywords.",
      "kind": "row_enrich",
      "verb": "PUT",
      "path": "/{region}/keywords",
      "inputs": [{"key": "site", "type": "domain", "description": "Site"}],
      "fields": [{"input": "site", "in": "query", "wire": "q", "kind": "text"}]
    }
  ]
})";

inline std::string shown(const ConnectorFileError& e) { return e.at + " : " + e.message; }

struct Edit {
  std::string_view pointer;  // of the member to change; its parent must exist
  std::optional<std::string_view> value;  // JSON text; none removes the member
};

// The file with each edit applied in turn, as compact JSON text.
inline std::string edited(std::string_view base, std::initializer_list<Edit> edits) {
  json::Value file = *json::parse(base);
  for (const Edit& edit : edits) {
    std::string_view pointer = edit.pointer;
    std::size_t slash = pointer.rfind('/');
    json::Value* parent = json::resolve_pointer(file, pointer.substr(0, slash));
    std::string key(pointer.substr(slash + 1));
    if (parent->is_array()) {
      json::Array& array = *parent->if_array();
      std::size_t index = std::stoul(key);
      if (!edit.value) {
        array.erase(array.begin() + static_cast<std::ptrdiff_t>(index));
      } else if (index == array.size()) {
        array.push_back(*json::parse(*edit.value));
      } else {
        array[index] = *json::parse(*edit.value);
      }
    } else if (!edit.value) {
      parent->if_object()->remove(key);
    } else {
      parent->if_object()->set(key, *json::parse(*edit.value));
    }
  }
  return json::write_compact(file);
}

struct FaultCase {
  const char* name;
  std::string text;
  std::string at;
  std::string message;
};

inline void expect_faults(std::span<const FaultCase> cases) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_connector_file(c.text);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(shown(read.error()), c.at + " : " + c.message);
  }
}

// The API-key sample with each edit applied in turn.
inline std::string edited(std::initializer_list<Edit> edits) { return edited(kSample, edits); }

}  // namespace korvela::catalog
