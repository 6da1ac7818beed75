#pragma once

// A fixture provider reached at the instance URL of its connection (credential
// instance_url_token, fields instance_url and api_token); its one method "lead"
// needs an "id".

#include <string_view>

namespace korvela::kit::testing {

inline constexpr std::string_view kInstanceFixture = R"({
  "format": 2, "provider": "fixture", "version": 1, "tier": "community",
  "auth": {"header": {"name": "Authorization", "prefix": "Bearer "}},
  "credential": "instance_url_token",
  "connection": [
    {"name": "instance_url", "label": "Instance URL", "kind": {"url": []}, "required": true, "help": ""},
    {"name": "api_token", "label": "API token", "kind": "secret", "required": true, "help": ""}
  ],
  "resend": "never", "name": "Fixture", "category": "outreach", "logo": "fixture.svg",
  "methods": [
    {"id": "lead", "label": "Lead", "description": "One lead.", "kind": "provider_action",
     "verb": "GET", "path": "/leads/{id}",
     "inputs": [{"key": "id", "type": "string", "description": "Id", "required": true}],
     "fields": [{"input": "id", "in": "path", "kind": "text"}]}
  ]
})";

}  // namespace korvela::kit::testing
