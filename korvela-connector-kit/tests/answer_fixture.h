/*
 * Supplies one connector declaration as JSON text, which the answer tests parse or hand to a test
 * provider. Its outputs overlap on purpose, so that a mapped row shows which of two rules for the
 * same key won, and where a pointer was read from. Some tests change the parsed copy, which leaves
 * this text as it is for the others.
 */
#pragma once

// The fixture declaration of the answer tests: a method with outputs of every kind
// read from inside "/contact", outputs that try to overwrite "provider" and
// "operation", a file-level output that the method shadows and one that it does
// not; two declared results and a file-level "miss" for the miss tests.

#include <string_view>

namespace korvela::kit::testing {

// The order of the entries matters to the tests. "lookup" must stay first, because tests replace
// the outputs of methods[0], and "status" must stay last, because one test drops the last catalog
// method and expects "status" to be refused. "score" is declared twice: with 1.50 at "/score" and
// "high" at "/score_text" the row keeps 1.50, and with the second alone it gets "high". "email"
// tries "/email" before "/mail". JSON has no comments, so notes on single entries have to stand up
// here.
inline constexpr std::string_view kAnswerFixture = R"({
  "format": 2,
  "provider": "fixture",
  "version": 1,
  "tier": "community",
  "base_url": "https://api.example.com",
  "auth": {"header": {"name": "X-Key", "prefix": ""}},
  "resend": "until_received",
  "name": "Fixture",
  "category": "enrichment",
  "logo": "fixture.svg",
  "miss": {"at": "/status", "equals": "not_found"},
  "outputs": [
    {"to": "email", "from": ["/file_email"], "kind": "text"},
    {"to": "company", "from": ["/company"], "kind": "text"}
  ],
  "results": {
    "person": {"capability": "record", "fields": [{"to": "email", "from": "/email"}],
               "rules": [{"at": "/email", "test": "blank", "class": "not_found", "billable": false},
                         {"at": "/email", "test": "present", "class": "valid", "billable": true}],
               "source": "documentation"},
    "verdict": {"capability": "record", "fields": [{"to": "verdict", "from": "/verdict"}],
                "rules": [{"at": "/verdict", "test": {"equals": "none"}, "class": "not_found", "billable": false},
                          {"at": "/verdict", "test": {"equals": "bad"}, "class": "invalid", "billable": true},
                          {"at": "/verdict", "test": "present", "class": "found", "billable": true}],
                "source": "documentation"}
  },
  "methods": [
    {"id": "lookup", "label": "Look up", "description": "Finds one person.", "kind": "row_enrich",
     "verb": "POST", "path": "/lookup", "result": "person", "within": "/contact",
     "inputs": [{"key": "name", "type": "string", "description": "Name", "required": true}],
     "fields": [{"input": "name", "in": "body", "kind": "text"}],
     "outputs": [
       {"to": "email", "from": ["/email", "/mail"], "kind": "text"},
       {"to": "provider", "from": ["/email"], "kind": "any"},
       {"to": "score", "from": ["/score"], "kind": "number"},
       {"to": "verified", "from": ["/verified"], "kind": "bool"},
       {"to": "tags", "from": ["/tags"], "kind": "array"},
       {"to": "id", "from": ["/id"], "kind": "id"},
       {"to": "raw", "from": ["/raw"], "kind": "any"},
       {"to": "names", "from": ["/people"], "kind": {"join": "/name"}},
       {"to": "verdict", "from": ["/valid"], "kind": {"bool_text": ["valid", "invalid"]}},
       {"to": "operation", "from": ["/email"], "kind": "text"},
       {"to": "score", "from": ["/score_text"], "kind": "text"}
     ]},
    {"id": "judge", "label": "Judge", "description": "Judges one person.", "kind": "row_enrich",
     "verb": "POST", "path": "/judge", "result": "verdict",
     "inputs": [{"key": "name", "type": "string", "description": "Name", "required": true}],
     "fields": [{"input": "name", "in": "body", "kind": "text"}]},
    {"id": "status", "label": "Status", "description": "The account's status.", "kind": "provider_action",
     "verb": "GET", "path": "/status", "inputs": []}
  ]
})";

}  // namespace korvela::kit::testing
