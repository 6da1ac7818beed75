/*
 * Runs a provider's JSON case file against the real provider integration and collects two things:
 * the list of mismatches, and a JSON value of the same shape filled with the actual outcomes. A
 * file run looks the provider up in the registry and the catalog, runs each case and the optional
 * sections, then checks that the cases cover the provider's methods. Within a case, the input is
 * prepared first, because the input checks, the request building and the answer mapping all use
 * the prepared form. Mismatches do not stop a run: they go through scopes that share one failure
 * list and prefix each entry with where it was found. Outcomes are also searched for a marker
 * credential, so that a provider that leaks its credential into an input, a request, an answer or
 * an error is reported.
 */
#include "korvela-connectors/tests/conformance_runner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/auth/provider_auth.h"
#include "korvela-connector-kit/src/integration/connection_fields.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connectors/src/shared/text.h"
#include "korvela-connectors/tests/conformance_outcomes.h"
#include "korvela-connectors/tests/replay_transport.h"
#include "platform/file/read_file.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::connectors::conformance {

namespace {

using catalog::IntegrationError;
using platform::json::Array;
using platform::json::Object;

// Given with a plain provider's input, which must ignore it.
constexpr std::string_view kIgnoredInstanceUrl = "https://ignored.example";

using Keys = std::span<const std::string_view>;
// These lists are the whole vocabulary of the case files: a new member must be added here as well
// as read below, or each file that uses it fails with an unknown key.
constexpr std::string_view kFileKeys[] = {"provider", "cases", "errors", "connection_tests", "connection_reads"};
constexpr std::string_view kCaseKeys[] = {"name",    "method",     "input",   "instance_url", "credential", "prepared",
                            "check",   "check_call", "request", "answers",      "page_kind",  "pages"};
constexpr std::string_view kAnswerKeys[] = {"name", "status",      "body",       "map",          "map_with_input",
                              "miss", "error_class", "error_code", "error_message"};
constexpr std::string_view kStepKeys[] = {"state", "answer", "next"};
constexpr std::string_view kErrorKeys[] = {"name", "status", "body", "class", "code", "message"};
constexpr std::string_view kConnectionTestKeys[] = {"name", "credential", "script", "sent", "outcome"};
constexpr std::string_view kConnectionReadKeys[] = {"name", "text", "outcome"};

std::string compact(const Value& value) { return platform::json::write_compact(value); }

// A credential or connection text: a JSON string's text, any other value's
// compact text.
std::string text_of(const Value& value) {
  if (const std::string* text = value.if_string()) return *text;
  return compact(value);
}

// An absent text becomes JSON null, so a case states "no code" by writing null; leaving the member
// out is a different thing, a missing expectation.
Value optional_text(const std::optional<std::string_view>& text) { return text ? Value(*text) : Value(); }

// Wraps a prepared input as {"input": ...}, the same shape that the credential path writes, so
// that both kinds of preparation are compared and searched alike.
Value object_of(std::string key, Value value) {
  Object object;
  object.append_new(std::move(key), std::move(value));
  return object;
}

// Where failures go, and the words that say where they were found.
class Scope {
 public:
  // Keeps a pointer to the caller's list, so copies and nested scopes all append to that same
  // list, which must outlive them.
  Scope(std::vector<std::string>& failures, std::string prefix) : failures_(&failures), prefix_(std::move(prefix)) {}

  // Prefixes grow from the outside in: scope "p" nested with "a" and then with answer "b" reports
  // a failed map as: p: a: answer "b": map_answer: followed by the reason.
  Scope nested(std::string_view more) const { return Scope(*failures_, prefix_ + ": " + std::string(more)); }

  // Can be const because it changes the list pointed to and not the scope itself, which lets
  // scopes be passed around as const references.
  void fail(std::string_view what, std::string_view why) const {
    failures_->push_back(prefix_ + ": " + std::string(what) + ": " + std::string(why));
  }

  // Compares the expectation, when there is one, with the outcome.
  void compare(std::string_view what, const Value* expected, const Value* actual) const {
    // A null pointer means the case says nothing about this outcome, and that passes. A JSON null
    // in the case is a real expectation and is compared.
    if (expected == nullptr) return;
    if (auto difference = first_difference(*expected, actual)) fail(what, *difference);
  }

  // The same, for an expectation that the case must give.
  void compare_required(std::string_view what, const Value& holder, std::string_view key, const Value* actual) const {
    // Reports a missing expectation instead of passing it, so a case cannot skip an outcome
    // unnoticed. A null actual with an expectation present is reported as a difference.
    const Value* expected = holder.get(key);
    if (expected == nullptr) {
      fail(what, "no expectation \"" + std::string(key) + "\"");
      return;
    }
    compare(what, expected, actual);
  }

  // Searches member names as well as texts. It proves something only when the marker was really
  // given to the provider, which is why credentials in cases must hold it.
  void no_marker(std::string_view what, const Value& outcome) const {
    if (mentions(outcome, kMarkerCredential)) fail(what, "holds the marker credential");
  }

  // An unknown key is a typing error of the case's author.
  void only_keys(const Value& value, Keys keys) const {
    const Object* object = value.if_object();
    if (object == nullptr) {
      fail("form", "not an object");
      return;
    }
    // Looks only for keys that do not belong; missing ones are reported where they are read. One
    // misspelt key therefore often gives two failures, the unknown key here and the absent
    // expectation later.
    for (const platform::json::Member& member : *object) {
      if (std::find(keys.begin(), keys.end(), member.key) == keys.end()) {
        fail("form", "unknown key \"" + member.key + "\"");
      }
    }
  }

 private:
  // Not owned.
  std::vector<std::string>* failures_;
  std::string prefix_;
};

// Never fails, since the name is also used in failure prefixes. Two cases without a name both
// become "(unnamed)", so the second is reported as a repeated name.
std::string name_of(const Value& value) {
  const Value* name = value.get("name");
  return name != nullptr && name->is_string() ? *name->if_string() : "(unnamed)";
}

// A member that must be an array; an absent one is empty.
const Array& array_member(const Value& value, std::string_view key, const Scope& scope) {
  // Static because the function returns a reference; callers loop over the result after this
  // function has returned.
  static const Array kEmpty;
  const Value* member = value.get(key);
  if (member == nullptr) return kEmpty;
  if (!member->is_array()) {
    scope.fail(key, "not an array");
    return kEmpty;
  }
  return *member->if_array();
}

// The range is checked before the cast, which would otherwise wrap: 65535 is accepted, while 65536
// would turn into 0 and is refused. Negative, fractional or non-numeric values give none.
std::optional<std::uint16_t> as_status(const Value* status) {
  if (status == nullptr || !status->is_number()) return std::nullopt;
  const auto number = status->if_number()->as_u64();
  if (!number || *number > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

// A "status" member: a status, or null where the case gives none.
std::optional<std::uint16_t> status_member(const Value& value, const Scope& scope) {
  // An explicit null gives none silently, the way to write a failure without a status. An absent
  // or malformed status also gives none but is reported.
  const Value* status = value.get("status");
  const auto read = as_status(status);
  if (!read && (status == nullptr || !status->is_null())) scope.fail("status", "not a status from 0 to 65535");
  return read;
}

// Borrows everything it holds: the id views the caller's string, and the integration and entry are
// references, so it must not outlive the file run that makes it.
struct ProviderContext {
  std::string_view id;
  const kit::ProviderIntegration& integration;
  const catalog::ProviderCatalogEntry& entry;

  // A provider whose call input carries its connection's instance URL.
  bool takes_instance_url() const { return entry.credential == catalog::credential_code::kInstanceUrlToken; }

  // Null when the catalog entry does not declare the id, as with a case that tries an unknown
  // method; callers have to allow for that.
  const catalog::IntegrationMethod* method(std::string_view method_id) const {
    for (const catalog::IntegrationMethod& method : entry.methods) {
      if (method.id == method_id) return &method;
    }
    return nullptr;
  }
};

// HTTP header names are case-insensitive, so "authorization" and "Authorization" must count as the
// same header.
bool same_name(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }


// One run of one case. It is built for a single call of run, which moves the collected outcomes
// out at the end, and it refers to the case and the provider without copying them.
class CaseRun {
 public:
  CaseRun(const ProviderContext& provider, const Value& spec, Scope scope)
      : provider_(provider), spec_(spec), scope_(std::move(scope)) {}

  // The order matters: prepare settles the call input that check, build and run_answer then use.
  // The members are appended in the order they are to be written, and member order counts in
  // comparisons.
  Value run() {
    scope_.only_keys(spec_, kCaseKeys);
    const Value* method = spec_.get("method");
    const Value* input = spec_.get("input");
    if (method == nullptr || !method->is_string() || input == nullptr) {
      scope_.fail("form", "no method id or no call input");
      // Nothing can be called without a method and an input, so the case is handed back unchanged
      // and keeps its place in the actual output.
      return spec_;
    }
    method_ = *method->if_string();
    out_.append_new("name", Value(name_of(spec_)));
    out_.append_new("method", Value(method_));
    out_.append_new("input", *input);
    // The starting value, kept as it is if preparation fails or if the case gives neither a
    // connection nor a credential.
    call_input_ = *input;
    prepare(*input);
    check();
    build();
    if (spec_.get("answers") != nullptr) {
      Array answers;
      for (const Value& answer : array_member(spec_, "answers", scope_)) answers.push_back(run_answer(answer));
      out_.append_new("answers", Value(std::move(answers)));
    }
    run_pages();
    return Value(std::move(out_));
  }

 private:
  const kit::ProviderIntegration& integration() const { return provider_.integration; }

  // The input as the caller prepares it: with the case's connection or stored
  // credential; without either, with the marker credential, which a plain
  // provider leaves unread.
  void prepare(const Value& input) {
    const Value* instance_url = spec_.get("instance_url");
    const Value* credential = spec_.get("credential");
    // Reported but not fatal: the run goes on with the instance URL and ignores the credential.
    if (instance_url != nullptr && credential != nullptr) scope_.fail("form", "both instance_url and credential");
    if (instance_url != nullptr) {
      // Stays empty for a JSON null, which is how a case asks what happens when the connection has
      // no instance URL. A value of another type is reported and then treated the same way.
      std::optional<std::string_view> url;
      if (instance_url->is_string()) {
        url = *instance_url->if_string();
      } else if (!instance_url->is_null()) {
        scope_.fail("instance_url", "neither a text nor null");
      }
      auto prepared = integration().input_with_connection(method_, input, url);
      const Value actual = prepared ? object_of("input", *prepared) : error_value(prepared.error());
      // Replaced only on success. After a refused preparation the later steps run on the raw
      // input, and the case states what they give for it.
      if (prepared) call_input_ = *prepared;
      record_prepared("instance_url", *instance_url, "input_with_connection", actual);
    } else if (credential != nullptr) {
      const std::string text = text_of(*credential);
      // Without the marker in the credential the later searches for it would find nothing whatever
      // the provider did, and the case would prove nothing about leaks.
      if (text.find(kMarkerCredential) == std::string::npos) scope_.fail("credential", "does not hold the marker");
      auto prepared = integration().input_with_credential(method_, input, text);
      Value actual;
      if (prepared) {
        Object fields;
        fields.append_new("input", prepared->input);
        // Added only when the provider hands a secret back, so a case that expects no secret
        // leaves the member out instead of writing null.
        if (prepared->secret) fields.append_new("secret", Value(prepared->secret->view()));
        actual = Value(std::move(fields));
        call_input_ = prepared->input;
      } else {
        actual = error_value(prepared.error());
      }
      record_prepared("credential", *credential, "input_with_credential", actual);
    } else {
      // With neither a connection nor a credential there is no prepared outcome to compare, so the
      // expectation would go unread.
      if (spec_.get("prepared") != nullptr) scope_.fail("prepared", "given without instance_url or credential");
      prepare_with_marker(input);
    }
  }

  // Records what was given and what came of it, then compares. The search covers the prepared
  // input alone on success, leaving out the secret, and the whole error value on a refusal.
  void record_prepared(std::string_view key, const Value& given, std::string_view what, const Value& actual) {
    out_.append_new(std::string(key), given);
    out_.append_new("prepared", actual);
    scope_.compare_required(what, spec_, "prepared", &actual);
    // The secret handed back is the caller's; the input and any error must not hold it.
    const Value* prepared_input = actual.get("input");
    scope_.no_marker(what, prepared_input != nullptr ? *prepared_input : actual);
  }

  // Runs both preparations with values that a plain provider has to ignore. The results are not
  // recorded or used for the rest of the case; they only have to satisfy the rules checked here.
  void prepare_with_marker(const Value& input) {
    auto with_credential = integration().input_with_credential(method_, input, kMarkerCredential);
    auto with_connection = integration().input_with_connection(method_, input, kIgnoredInstanceUrl);
    if (with_credential && with_credential->secret) scope_.fail("input_with_credential", "hands back a secret");
    const Value by_credential =
        with_credential ? with_credential->input : error_value(with_credential.error());
    const Value by_connection = with_connection ? *with_connection : error_value(with_connection.error());
    scope_.no_marker("input_with_credential", by_credential);
    scope_.no_marker("input_with_connection", by_connection);
    // A provider that takes an instance URL may change or refuse the input here, so the equality
    // below does not apply to it; the marker searches above still do.
    if (provider_.takes_instance_url()) return;
    // A plain provider: check_call, then an exact copy of the input.
    auto called = integration().check_call(method_, input);
    // The expectation comes from the provider itself: if check_call accepts the input, both
    // preparations must return it unchanged, and if it refuses, both must give the same error.
    const Value expected = called ? input : error_value(called.error());
    scope_.compare("input_with_credential", &expected, &by_credential);
    scope_.compare("input_with_connection", &expected, &by_connection);
  }

  // Both checks see the prepared input. For a plain provider they must agree; only a provider that
  // takes an instance URL may answer them differently.
  void check() {
    const Value checked = status_value(integration().check_input(method_, call_input_));
    const Value called = status_value(integration().check_call(method_, call_input_));
    out_.append_new("check", checked);
    const bool same = compact(checked) == compact(called);
    // Written only when the case gives it or when it differs. If both checks give "ok" and the
    // case has only "check", the output has only "check" too, and so keeps the case's shape.
    if (spec_.get("check_call") != nullptr || !same) out_.append_new("check_call", called);
    scope_.compare_required("check_input", spec_, "check", &checked);
    // One "check" expectation serves for both calls unless the case gives "check_call" separately.
    const Value* expected_call = spec_.get("check_call") != nullptr ? spec_.get("check_call") : spec_.get("check");
    scope_.compare("check_call", expected_call, &called);
    if (!same && !provider_.takes_instance_url()) scope_.fail("check_call", "differs from check_input");
    scope_.no_marker("check_input", checked);
    scope_.no_marker("check_call", called);
  }

  // A refusal is an outcome like any other and is compared in its error form; only a request that
  // was built can be looked at for authentication.
  void build() {
    auto built = integration().build_request(method_, call_input_);
    const Value actual = built ? request_value(*built) : error_value(built.error());
    out_.append_new("request", actual);
    scope_.compare_required("build_request", spec_, "request", &actual);
    scope_.no_marker("build_request", actual);
    if (built) check_uncredentialed(*built);
  }

  // A method call's request carries no time-out and none of the method's
  // authentication.
  void check_uncredentialed(const kit::ProviderRequest& request) {
    if (request.timeout_ms) scope_.fail("build_request", "sets a time-out");
    const catalog::IntegrationMethod* method = provider_.method(method_);
    if (method == nullptr) return;
    // Compares names only, so the header is refused whatever its value is, even an empty one.
    const auto header_named = [&](std::string_view name) {
      return std::any_of(request.headers.begin(), request.headers.end(),
                         [&](const kit::ProviderHeader& header) { return same_name(header.name.view(), name); });
    };
    const auto refuse = [&](bool present, std::string_view name) {
      if (present) scope_.fail("build_request", "carries the authentication's \"" + std::string(name) + "\"");
    };
    const std::string_view url = request.url.view();
    const auto& form = method->auth.form;
    // The place to look depends on how the method authenticates: one header, one query key, or a
    // list of placements. Any other form has no name to look for and passes.
    if (const auto* header = std::get_if<catalog::ProviderAuth::Header>(&form)) {
      refuse(header_named(header->name), header->name);
    } else if (const auto* query = std::get_if<catalog::ProviderAuth::Query>(&form)) {
      refuse(kit::auth::query_has_key(url, query->name), query->name);
    } else if (const auto* fields = std::get_if<catalog::ProviderAuth::Fields>(&form)) {
      using Kind = catalog::AuthPlacement::Kind;
      for (const catalog::AuthPlacement& placement : fields->placements) {
        const std::string_view name = placement.name;
        if (placement.kind == Kind::header) refuse(header_named(name), name);
        if (placement.kind == Kind::query) refuse(kit::auth::query_has_key(url, name), name);
        // Looks at the direct members of the body only, and a request without a body has nothing
        // to refuse.
        if (placement.kind == Kind::body && request.body) refuse(request.body->get(name) != nullptr, name);
      }
    }
  }

  // Maps one scripted answer both ways, with and without the call input, and then asks the
  // questions that depend on it: whether it is a miss, and what error it stands for.
  Value run_answer(const Value& answer) {
    const Scope scope = scope_.nested("answer \"" + name_of(answer) + "\"");
    scope.only_keys(answer, kAnswerKeys);
    const std::optional<std::uint16_t> status = status_member(answer, scope);
    const Value* body = answer.get("body");
    if (!status || body == nullptr) {
      scope.fail("form", "no status or no body");
      return answer;
    }
    Object out;
    out.append_new("name", Value(name_of(answer)));
    out.append_new("status", Value(*status));
    out.append_new("body", *body);

    // Both mappings run on every answer, so a method whose mapping needs the input shows up as a
    // difference between the two.
    auto mapped = integration().map_answer(method_, *status, *body);
    auto with_input = integration().map_answer_with_input(method_, *status, *body, call_input_);
    const Value map = mapped ? *mapped : error_value(mapped.error());
    const Value map_with_input = with_input ? *with_input : error_value(with_input.error());
    out.append_new("map", map);
    // Kept out of the output when both mappings agree and the case does not give it, so that the
    // common case needs a single "map" expectation.
    if (answer.get("map_with_input") != nullptr || compact(map) != compact(map_with_input)) {
      out.append_new("map_with_input", map_with_input);
    }
    scope.compare_required("map_answer", answer, "map", &map);
    // Falls back to "map", so a mapping that unexpectedly depends on the input fails against that
    // expectation.
    const Value* expected_with_input =
        answer.get("map_with_input") != nullptr ? answer.get("map_with_input") : answer.get("map");
    scope.compare("map_answer_with_input", expected_with_input, &map_with_input);
    scope.no_marker("map_answer", map);
    scope.no_marker("map_answer_with_input", map_with_input);

    // A caller asks whether the row's answer is a miss once it has one.
    std::optional<Value> miss;
    // Stays empty when the mapping failed, because there is then no mapped answer to ask about.
    if (mapped) {
      miss = Value(integration().is_miss(method_, *mapped));
      out.append_new("miss", *miss);
    }
    const Value* expected_map = answer.get("map");
    // Required as soon as the case expects a successful map. An expected error needs no "miss"; if
    // one is given and the mapping fails, the absent outcome is reported as a difference.
    if (answer.get("miss") != nullptr || (expected_map != nullptr && !is_error_value(*expected_map))) {
      scope.compare_required("is_miss", answer, "miss", miss ? &*miss : nullptr);
    }
    add_error_outcomes(scope, answer, *status, *body, out);
    return Value(std::move(out));
  }

  // error_class, error_code and error_message: expected of every error answer,
  // compared for any other answer that gives them.
  void add_error_outcomes(const Scope& scope, const Value& answer, std::uint16_t status, const Value& body,
                          Object& out) {
    // HTTP error statuses start at 400, so 399 is compared only where the case gives an
    // expectation, while 400 needs all three.
    const bool failed = status >= 400;
    const Value error_class(model::name_of(integration().error_class(status, &body)));
    const Value error_code = optional_text(integration().error_code(status, body));
    const std::optional<std::string> message = integration().error_message(status, body);
    const Value error_message = message ? Value(*message) : Value();
    // Holds pointers to the values above, which live until the function ends, so the three
    // outcomes go through one loop in a fixed order.
    const std::pair<std::string_view, const Value*> outcomes[] = {
        {"error_class", &error_class}, {"error_code", &error_code}, {"error_message", &error_message}};
    for (const auto& [key, actual] : outcomes) {
      // A success with no expectation for this key is left out of the output as well, which keeps
      // ordinary answers short.
      if (!failed && answer.get(key) == nullptr) continue;
      out.append_new(std::string(key), *actual);
      if (failed) {
        scope.compare_required(key, answer, key, actual);
      } else {
        scope.compare(key, answer.get(key), actual);
      }
    }
    scope.no_marker("error_message", error_message);
  }

  // Takes the kind from the case if given, else from the method's declaration; an undeclared
  // method does not page. It also records "page_kind", so it must be called once per case, before
  // "pages" is appended. An unreadable kind is reported and treated as none.
  kit::PagingKind paging_kind() {
    const Value* given = spec_.get("page_kind");
    if (given == nullptr) {
      const catalog::IntegrationMethod* method = provider_.method(method_);
      return method != nullptr ? kit::paging_kind_of(method->pagination) : kit::PagingKind::none;
    }
    out_.append_new("page_kind", *given);
    const auto read = read_paging_kind(*given);
    if (!read) scope_.fail("page_kind", "not a paging kind");
    return read.value_or(kit::PagingKind::none);
  }

  void run_pages() {
    const kit::PagingKind kind = paging_kind();
    // Comes after the kind has been read, so a "page_kind" without pages is still recorded and
    // checked.
    if (spec_.get("pages") == nullptr) return;
    const Array& steps = array_member(spec_, "pages", scope_);
    Array out;
    // Default-made, the state in which an import begins unless the first step gives another.
    kit::PageState state;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Value& step = steps[i];
      const Scope scope = scope_.nested("pages step " + std::to_string(i + 1));
      scope.only_keys(step, kStepKeys);
      Object step_out;
      // A state given by the step overrides the one carried over from the step before, which lets
      // a case start in the middle of an import.
      if (const Value* given = step.get("state")) {
        if (auto read = read_state(*given)) {
          state = *read;
        } else {
          scope.fail("state", "not a page state");
        }
        step_out.append_new("state", *given);
      }
      const Value* answer = step.get("answer");
      if (answer == nullptr) {
        scope.fail("form", "no answer");
        // The step is left out of the output, and the next one goes on from the current state.
        continue;
      }
      const Value next = next_page_value(integration().next_page(kind, state, *answer));
      step_out.append_new("answer", *answer);
      step_out.append_new("next", next);
      out.emplace_back(std::move(step_out));
      scope.compare_required("next_page", step, "next", &next);
      scope.no_marker("next_page", next);
      // The chain goes on from the state the case expects, so that each step is
      // judged on its own.
      const Value* expected = step.get("next");
      if (expected == nullptr) continue;
      // With expected nexts {"page": 2}, {"page": 3} and "end", the second step runs from page 2
      // and the third from page 3, whatever the provider returned. "end" or an error is not a page
      // state, so any step after it is reported.
      if (auto following = read_state(*expected)) {
        state = *following;
      } else if (i + 1 < steps.size()) {
        scope.fail("pages", "steps follow the end of the import");
      }
    }
    const Value* last = steps.empty() ? nullptr : steps.back().get("next");
    // The last step must expect something other than a further state: "end" or an error closes the
    // chain. An empty list, or a last step without "next", is reported as unfinished.
    if (last == nullptr || read_state(*last)) scope_.fail("pages", "the chain stops before the import ends");
    out_.append_new("pages", Value(std::move(out)));
  }

  const ProviderContext& provider_;
  const Value& spec_;
  Scope scope_;
  std::string method_;
  Value call_input_;
  Object out_;
};

// Checks how an error is classified apart from any method. The status may be null and the body
// absent, and the class is still asked for; the code and the message need both.
Value run_error_case(const ProviderContext& provider, const Value& spec, const Scope& scope) {
  scope.only_keys(spec, kErrorKeys);
  const std::optional<std::uint16_t> status = status_member(spec, scope);
  const Value* body = spec.get("body");
  Object out;
  out.append_new("name", Value(name_of(spec)));
  out.append_new("status", status ? Value(*status) : Value());
  if (body != nullptr) out.append_new("body", *body);
  // The body goes in as a pointer, null when the case has none, so that "no answer at all" can be
  // told from a body that is JSON null.
  const Value error_class(model::name_of(provider.integration.error_class(status, body)));
  out.append_new("class", error_class);
  scope.compare_required("error_class", spec, "class", &error_class);
  if (status && body != nullptr) {
    const Value code = optional_text(provider.integration.error_code(*status, *body));
    const std::optional<std::string> message = provider.integration.error_message(*status, *body);
    const Value message_value = message ? Value(*message) : Value();
    out.append_new("code", code);
    out.append_new("message", message_value);
    scope.compare_required("error_code", spec, "code", &code);
    scope.compare_required("error_message", spec, "message", &message_value);
    scope.no_marker("error_message", message_value);
  } else if (spec.get("code") != nullptr || spec.get("message") != nullptr) {
    scope.fail("form", "a code or a message needs a status and an answer");
  }
  return Value(std::move(out));
}

// Turns the script into the transport's replies in order. A malformed entry is reported and
// dropped, so the later replies move up by one and may cause further failures.
std::vector<testing::ReplayTransport::Reply> read_script(const Array& script, const Scope& scope) {
  std::vector<testing::ReplayTransport::Reply> replies;
  for (const Value& reply : script) {
    if (auto error = read_transport_error(reply)) {
      replies.emplace_back(std::move(*error));
      continue;
    }
    const auto status = as_status(reply.get("status"));
    const Value* body = reply.get("body");
    // The size is read last, once both members are known to be there and the reply is therefore an
    // object. Exactly two members are allowed, so a stray third is reported.
    if (!status || body == nullptr || reply.if_object()->size() != 2) {
      scope.fail("script", "an answer is neither {status, body} nor a transport error");
      continue;
    }
    replies.emplace_back(kit::ProviderResponse{*status, *body});
  }
  return replies;
}

// Runs the provider's connection test against scripted replies, and compares both the requests it
// sent and the status it returned.
Value run_connection_test(const ProviderContext& provider, const Value& spec, const Scope& scope) {
  scope.only_keys(spec, kConnectionTestKeys);
  const Value* credential = spec.get("credential");
  if (credential == nullptr) {
    scope.fail("form", "no credential");
    return spec;
  }
  testing::ReplayTransport transport(read_script(array_member(spec, "script", scope), scope));
  // Must come before the sent requests are read, since this call is what fills the transport's
  // record.
  const Value outcome = status_value(provider.integration.test_connection(text_of(*credential), transport));
  Array sent;
  for (const kit::ProviderRequest& request : transport.sent) sent.push_back(request_value(request));
  // Reported on its own, because the outcome alone would not show that the script ran out.
  if (transport.unscripted > 0) scope.fail("test_connection", "sent more requests than the script answers");
  const Value sent_value(std::move(sent));
  Object out;
  out.append_new("name", Value(name_of(spec)));
  out.append_new("credential", *credential);
  if (const Value* script = spec.get("script")) out.append_new("script", *script);
  out.append_new("sent", sent_value);
  out.append_new("outcome", outcome);
  scope.compare_required("test_connection sent", spec, "sent", &sent_value);
  scope.compare_required("test_connection", spec, "outcome", &outcome);
  // Only the outcome is searched for the marker; the requests sent are compared with the case
  // instead, since a connection test works with the credential.
  scope.no_marker("test_connection", outcome);
  return Value(std::move(out));
}

// Reads a connection text as the provider would store it. On success the outcome is the stored
// text itself, on a refusal the error form.
Value run_connection_read(const ProviderContext& provider, const Value& spec, const Scope& scope) {
  scope.only_keys(spec, kConnectionReadKeys);
  const Value* text = spec.get("text");
  if (text == nullptr) {
    scope.fail("form", "no connection text");
    return spec;
  }
  auto read = provider.integration.read_connection(text_of(*text));
  const Value outcome = read ? Value(read->view()) : error_value(read.error());
  Object out;
  out.append_new("name", Value(name_of(spec)));
  out.append_new("text", *text);
  out.append_new("outcome", outcome);
  scope.compare_required("read_connection", spec, "outcome", &outcome);
  // Only a refusal is searched: a stored connection may rightly hold the credential, an error text
  // may not.
  if (!read) scope.no_marker("read_connection", outcome);
  return Value(std::move(out));
}

// What a file must cover: every method, and a page chain of every method that pages.
void check_coverage(const ProviderContext& provider, const Array& cases, const Scope& scope) {
  // Starts from the methods the integration reports, so adding a method without a case fails the
  // file. Cases without a text as method id are skipped here, having been reported by their own
  // run.
  for (std::string_view method : provider.integration.method_ids()) {
    bool named = false;
    bool paged = false;
    for (const Value& spec : cases) {
      const Value* id = spec.get("method");
      if (id == nullptr || !id->is_string() || *id->if_string() != method) continue;
      named = true;
      // Collected over all the cases of the method: one case with pages is enough, and the others
      // may leave them out.
      paged = paged || spec.get("pages") != nullptr;
    }
    const catalog::IntegrationMethod* declared = provider.method(method);
    if (!named) {
      scope.fail("coverage", "no case of the method \"" + std::string(method) + "\"");
    } else if (declared != nullptr && declared->pagination != model::PaginationKind::none && !paged) {
      scope.fail("coverage", "no page chain of the method \"" + std::string(method) + "\"");
    }
  }
}

// A provider without a connection hook refuses every connection text alike.
void check_takes_no_connection(const ProviderContext& provider, const Scope& scope) {
  // A provider that takes an instance URL reads connections of its own, which its case file
  // covers.
  if (provider.takes_instance_url()) return;
  auto read = provider.integration.read_connection(kMarkerCredential);
  // A fixed text stands for a successful read, so the comparison fails against the expected error
  // without writing the record into the failure.
  const Value outcome = read ? Value("a stored connection record") : error_value(read.error());
  const Value expected = error_value(IntegrationError::bad_value(kit::kProviderTakesNoConnection));
  scope.compare("read_connection", &expected, &outcome);
}

// Runs one optional section. An absent section is left out of the output, while an empty one is
// written as an empty array, so the output keeps the file's shape. Each entry gets a scope nested
// under its own name.
template <class Run>
void run_section(const Value& file, std::string_view key, const Scope& scope, Object& out, Run run) {
  if (file.get(key) == nullptr) return;
  Array actual;
  for (const Value& spec : array_member(file, key, scope)) actual.push_back(run(spec, scope.nested(name_of(spec))));
  out.append_new(std::string(key), Value(std::move(actual)));
}

}  // namespace

// Built once, on first use, and shared by all file runs. The catalog must be loaded before the
// registry is built; if loading fails the process aborts, as no case could then mean anything.
const kit::ProviderRegistry& conformance_registry() {
  static const kit::ProviderRegistry registry = [] {
    if (!kit::load_connector_catalog()) std::abort();
    return kit::build_provider_registry(kBaseUrl);
  }();
  return registry;
}

// The entry point for one parsed file. Failures are returned and not thrown; if the provider is
// unknown the run ends early, with its failures and without any actual outcomes.
FileRun run_case_file(const Value& file) {
  FileRun run;
  const Value* id = file.get("provider");
  const std::string provider_id = id != nullptr && id->is_string() ? *id->if_string() : "(no provider)";
  const Scope scope(run.failures, provider_id);
  scope.only_keys(file, kFileKeys);
  const kit::ProviderIntegration* integration = nullptr;
  for (const kit::ProviderRegistration& entry : conformance_registry().entries) {
    if (entry.id == provider_id) integration = entry.provider.get();
  }
  const catalog::ProviderCatalogEntry* entry = catalog::find_catalog_entry(provider_id);
  // Both halves are needed: the registry gives the code to call, and the catalog entry gives the
  // declarations it is held to.
  if (integration == nullptr || entry == nullptr) {
    scope.fail("provider", "not a provider of the registry");
    return run;
  }
  const ProviderContext provider{provider_id, *integration, *entry};

  Object out;
  out.append_new("provider", Value(provider_id));
  const Array& cases = array_member(file, "cases", scope);
  Array actual_cases;
  std::vector<std::string> names;
  for (const Value& spec : cases) {
    const std::string name = name_of(spec);
    // A repeated name would make failure prefixes ambiguous. The case is reported and still run.
    if (std::find(names.begin(), names.end(), name) != names.end()) scope.fail(name, "a second case of this name");
    names.push_back(name);
    actual_cases.push_back(CaseRun(provider, spec, scope.nested(name)).run());
  }
  out.append_new("cases", Value(std::move(actual_cases)));
  run_section(file, "errors", scope, out,
              [&](const Value& spec, const Scope& at) { return run_error_case(provider, spec, at); });
  run_section(file, "connection_tests", scope, out,
              [&](const Value& spec, const Scope& at) { return run_connection_test(provider, spec, at); });
  run_section(file, "connection_reads", scope, out,
              [&](const Value& spec, const Scope& at) { return run_connection_read(provider, spec, at); });
  // Runs after the cases and adds failures only, so neither of these two checks changes the actual
  // output.
  check_coverage(provider, cases, scope);
  check_takes_no_connection(provider, scope);
  run.actual = Value(std::move(out));
  return run;
}

// Takes the provider ids from the file names: a file x.json gives "x". The names are sorted
// because directory order is unspecified. A directory that cannot be opened throws.
std::vector<std::string> case_file_providers() {
  std::vector<std::string> providers;
  for (const auto& entry : std::filesystem::directory_iterator(KORVELA_CONFORMANCE_DIR)) {
    if (entry.path().extension() == ".json") providers.push_back(entry.path().stem().string());
  }
  std::sort(providers.begin(), providers.end());
  return providers;
}

platform::Result<Value, std::string> read_case_file(std::string_view provider) {
  const std::string path = std::string(KORVELA_CONFORMANCE_DIR) + "/" + std::string(provider) + ".json";
  auto text = platform::file::read_file(path);
  if (!text) return platform::fail("cannot read " + path);
  auto parsed = platform::json::parse(text->view());
  if (!parsed) {
    const platform::json::ReadError& error = parsed.error();
    return platform::fail(path + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                          error.message);
  }
  return std::move(parsed).value();
}

}  // namespace korvela::connectors::conformance
