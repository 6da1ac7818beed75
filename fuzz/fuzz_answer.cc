// A provider answer from the input through the answer operations of a built-in
// provider (without the provider modules) or of a fixture that declares errors with
// bodies, cursor pages, results and outputs of every kind: error_class,
// error_code, error_message, next_page for each kind from a few states (and on
// from the states it gives), map_answer and is_miss of every method.
//
// Input: one byte choosing the provider, two bytes of status (0x80 in the first:
// no status), then the answer's JSON text. Properties: nothing crashes; failures
// carry only the fixed texts of their operations; every next state passes
// check_page_state; a mapped answer starts with "provider" and "operation".

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/read_connector_file.h"
#include "fuzz/fuzz_check.h"
#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "platform/json/reader.h"
#include "platform/text/white_space.h"

namespace {

using namespace korvela;
using catalog::IntegrationError;
using kit::PageState;
using kit::PagingKind;
using platform::json::Value;

// Two entries share status 402, one with a body test and one without, while 500 has only a tested
// one, so answers can reach both matching and unmatched bodies. The raw string ends at the first
// closing parenthesis followed by a double quote, so no text inside may hold that pair.
constexpr std::string_view kFixture = R"({
  "format": 2, "provider": "fixture", "version": 1, "tier": "community",
  "base_url": "https://api.example.com", "auth": {"header": {"name": "X-Key", "prefix": ""}},
  "resend": "until_received", "name": "Fixture", "category": "enrichment", "logo": "fixture.svg",
  "miss": {"at": "/status", "equals": "not_found"},
  "errors": [
    {"status": 402, "body": {"at": "/code", "equals": "LOCKED"}, "class": "forbidden"},
    {"status": 402, "class": "payment_required"},
    {"status": 500, "body": {"at": "/error", "equals": "down"}, "class": "provider_error"}
  ],
  "pages": {"items": ["/data", "/rows/list"], "cursor": "/meta/next"},
  "outputs": [{"to": "email", "from": ["/file_email"], "kind": "text"},
              {"to": "company", "from": ["/company", ""], "kind": "any"}],
  "results": {
    "person": {"capability": "record", "fields": [{"to": "email", "from": "/email"}],
               "rules": [{"at": "/email", "test": "blank", "class": "not_found", "billable": false},
                         {"at": "/n", "test": "zero", "class": "invalid", "billable": false},
                         {"at": "/list", "test": "filled", "class": "found", "billable": true},
                         {"at": "/ok", "test": {"is": true}, "class": "valid", "billable": true},
                         {"at": "/email", "test": "present", "class": "valid", "billable": true}],
               "source": "documentation"}
  },
  "methods": [
    {"id": "lookup", "label": "Look up", "description": "Finds one person.", "kind": "row_enrich",
     "verb": "POST", "path": "/lookup", "result": "person", "within": "/contact",
     "inputs": [], "outputs": [
       {"to": "email", "from": ["/email", "/mail"], "kind": "text"},
       {"to": "score", "from": ["/score"], "kind": "number"},
       {"to": "verified", "from": ["/verified"], "kind": "bool"},
       {"to": "tags", "from": ["/tags"], "kind": "array"},
       {"to": "id", "from": ["/id", "/0"], "kind": "id"},
       {"to": "names", "from": ["/people", ""], "kind": {"join": "/name"}},
       {"to": "all", "from": ["/list"], "kind": {"join": ""}},
       {"to": "verdict", "from": ["/valid"], "kind": {"bool_text": ["valid", "invalid"]}}
     ]},
    {"id": "list", "label": "List", "description": "Lists people.", "kind": "list_import",
     "verb": "GET", "path": "/list", "pagination": "cursor", "result_path": "/data", "inputs": []}
  ]
})";

// The declaration lambda captures this, so the object has to stay at the address where it was
// built: a copy's lambda would still point into the original's declaration.
struct Fixture {
  Fixture() {
    auto read = catalog::read_connector_file(kFixture);
    if (!read) {
      std::fprintf(stderr, "fixture refused at %s: %s\n", read.error().at.c_str(), read.error().message.c_str());
      std::abort();
    }
    // Filled before the instance is built, because the lambda dereferences this optional and an
    // empty one would be undefined behaviour.
    declaration = std::move(read).value();
    definition.id = "fixture";
    definition.declaration = [this] { return &*declaration; };
    instance.emplace(definition, std::nullopt);
  }
  std::optional<catalog::ConnectorDeclaration> declaration;
  kit::ProviderDefinition definition;
  // Optional so that it can be built in the constructor body, once the two members above are
  // ready. Being declared last, it is also destroyed first.
  std::optional<kit::ProviderInstance> instance;
};

// Built at the first call and kept for the whole run, so later inputs don't pay for loading the
// catalog again. The catalog is loaded before the registry is built, and a failed load aborts.
const kit::ProviderRegistry& registry() {
  static const kit::ProviderRegistry built = [] {
    if (!kit::load_connector_catalog()) std::abort();
    return kit::build_provider_registry(std::nullopt);
  }();
  return built;
}

// Made only when an input first chooses the fixture, so a fixture text that no longer reads aborts
// there and not at startup.
const kit::ProviderIntegration& fixture() {
  static const Fixture made;
  return *made.instance;
}

// True only for a BadValue whose text equals one of the given texts exactly; another kind of error
// gives false, and so fails the caller's check.
bool is_bad_value(const IntegrationError& error, std::initializer_list<std::string_view> texts) {
  const auto* bad = error.get<IntegrationError::BadValue>();
  if (bad == nullptr) return false;
  for (std::string_view text : texts) {
    if (bad->text == text) return true;
  }
  return false;
}

// Each kind meets each start, also those of another kind, such as a cursor state under page
// paging. That makes at most 4 * 9 * 3 = 108 calls of next_page for one answer.
void check_next_pages(const kit::ProviderIntegration& provider, const Value& answer) {
  constexpr std::uint32_t kLastPage = std::numeric_limits<std::uint32_t>::max();
  constexpr std::uint64_t kLastOffset = std::numeric_limits<std::uint64_t>::max();
  // The starts include edge values and need not be valid; only the states given back are checked.
  // Page{kLastPage} has no successor in 32 bits, and kLastOffset - 25 plus 25 lands exactly on the
  // 64-bit maximum, so a further step of 25 would overflow.
  const std::array<PageState, 9> starts = {{
      {PageState::Page{1}},
      {PageState::Page{0}},
      {PageState::Page{kLastPage}},
      {PageState::Cursor{"abc"}},
      {PageState::Cursor{" padded"}},
      {PageState::Offset{25, 25}},
      {PageState::Offset{kLastOffset - 25, 25}},
      {PageState::Offset{0, 0}},
      {PageState::Offset{0, 501}},
  }};
  for (PagingKind kind : {PagingKind::none, PagingKind::cursor, PagingKind::page, PagingKind::offset}) {
    for (const PageState& start : starts) {
      PageState state = start;
      // The same answer again from the state it gave, a few times over.
      for (int step = 0; step < 3; ++step) {
        auto next = provider.next_page(kind, state, answer);
        if (!next) {
          FUZZ_CHECK(is_bad_value(next.error(),
                                  {kit::kIntegrationDeclaration, kit::kDeclaredPagination,
                                   kit::kDeclaredPaginationResponse, kit::kDeclaredPaginationToken,
                                   kit::kListImportPage, kit::kListImportCursor, kit::kListImportOffset}));
          break;
        }
        const auto* following = std::get_if<PageState>(&*next);
        // A success that holds no PageState ends this walk without a fault.
        if (following == nullptr) break;
        FUZZ_CHECK(kind != PagingKind::none);
        FUZZ_CHECK(kit::check_page_state(*following));
        // Copied, since following points into next, which ends with this round of the loop.
        state = *following;
      }
    }
  }
}

// error_class has to cope with a missing status and a null answer in any combination, while the
// other two operations are called only when both are there.
void check_errors(const kit::ProviderIntegration& provider, std::optional<std::uint16_t> status,
                  const Value* answer) {
  const model::ErrorClass error_class = provider.error_class(status, answer);
  // The bound is the position of internal, so an error class placed after it would break this
  // check.
  FUZZ_CHECK(model::position(error_class) <= model::position(model::ErrorClass::internal));
  if (answer == nullptr || !status) return;
  // No provider reached here may give a code; one that starts to do so for some answer fails this
  // check.
  FUZZ_CHECK(!provider.error_code(*status, *answer).has_value());
  if (std::optional<std::string> message = provider.error_message(*status, *answer)) {
    // A message may come only with status 400, trimmed and not empty, so a text of nothing but
    // white space has to give no message at all.
    FUZZ_CHECK(*status == 400);
    FUZZ_CHECK(!message->empty());
    FUZZ_CHECK(platform::text::trim_white_space(*message) == *message);
  }
}

void check_answers(const kit::ProviderIntegration& provider, std::uint16_t status, const Value& answer) {
  std::vector<std::string_view> methods = provider.method_ids();
  // A name outside the declared methods, to walk the refusal as well.
  methods.push_back("not_declared");
  for (std::string_view method : methods) {
    (void)provider.is_miss(method, answer);
    auto row = provider.map_answer(method, status, answer);
    // The answer also serves as the call input. Both calls must agree on success and on the whole
    // row, so the input may not change what is mapped.
    auto with_input = provider.map_answer_with_input(method, status, answer, answer);
    FUZZ_CHECK(row.ok() == with_input.ok());
    if (!row) {
      // A declared method has to map every JSON answer, even null or a bare number; only the added
      // name may be refused.
      FUZZ_CHECK(method == "not_declared");
      FUZZ_CHECK(is_bad_value(row.error(), {kit::kIntegrationMethod}));
      continue;
    }
    FUZZ_CHECK(*row == *with_input);
    const platform::json::Object* object = row->if_object();
    // Checked before the reads below, which take members by position: the order of the first two
    // is part of the property, not just their presence.
    FUZZ_CHECK(object != nullptr && object->size() >= 2);
    FUZZ_CHECK(object->at(0).key == "provider" && object->at(0).value == Value(provider.provider_info().id));
    FUZZ_CHECK(object->at(1).key == "operation" && object->at(1).value == Value(method));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  // Exactly three bytes are enough: the answer text is then empty, which doesn't parse and takes
  // the path without an answer.
  if (size < 3) return 0;
  const kit::ProviderRegistry& builtins = registry();
  // The extra choice stands for the fixture. With 4 entries, byte 9 gives 9 % 5 = 4, the fixture,
  // and byte 7 gives entry 2. Adding an entry therefore changes which provider a saved input
  // reaches, and one byte covers all choices only up to 255 entries.
  const std::size_t choice = data[0] % (builtins.entries.size() + 1);
  const kit::ProviderIntegration& provider =
      choice == builtins.entries.size() ? fixture() : *builtins.entries[choice].provider;
  // The high bit is masked off, leaving 0 to 32767. Bytes 0x01 0x90 give 400; 0x81 0x90 give 400
  // here too, but no given_status.
  const std::uint16_t status = static_cast<std::uint16_t>(((data[1] & 0x7F) << 8) | data[2]);
  const std::optional<std::uint16_t> given_status =
      (data[1] & 0x80) != 0 ? std::nullopt : std::optional<std::uint16_t>(status);

  auto answer = platform::json::parse(fuzz::as_text(data + 3, size - 3));
  if (!answer) {
    // Without a parsed answer only the error class can be checked, as for a body that isn't JSON.
    check_errors(provider, given_status, nullptr);
    return 0;
  }
  check_errors(provider, given_status, &*answer);
  check_errors(provider, given_status, nullptr);
  check_next_pages(provider, *answer);
  // Takes the plain status, because map_answer needs a number even when the input says there is no
  // status.
  check_answers(provider, status, *answer);
  return 0;
}
