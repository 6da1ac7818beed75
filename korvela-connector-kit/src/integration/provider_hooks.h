#pragma once

// The record of one provider's hooks: a slot per hook kind, each empty unless the
// provider has that hook, plus the provider's fixed data that the generic
// operations read. An empty slot behaves exactly as a hook that answers
// NotHandled, so a provider without hooks is its declaration alone.
//
// The kit fills the fixed data and the rules that belong to the runtime itself;
// the provider modules of korvela-connectors fill their hook slots. The kit never
// includes the connectors: it declares `fill_provider_hooks`, and the program or
// test that links the kit also links exactly one definition of it, either the
// connectors' (`korvela_connector_hooks`) or the empty one of the kit's own tests
// (`korvela_connector_kit_no_hooks`).
//
// Every hook only reads what it is given and keeps nothing of it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "declaration-model/enums.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/paging.h"
#include "platform/base/result.h"
#include "platform/json/value.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit {

class HttpTransport;
struct RequestField;

// An instance URL with the API token read from a stored credential.
struct InstanceCredential {
  std::string instance_url;
  platform::secret::SecretString api_token;
};

// A header that a provider sends with every request, after the declared headers.
struct FixedHeader {
  std::string_view name;
  std::string_view value;
};

struct ProviderHooks {
  using Json = platform::json::Value;
  using Ok = platform::Done;

  // The published input schema of a method; none for the methods not published.
  std::function<std::optional<Json>(std::string_view method)> input_schema;
  // Checks a call input beyond its declaration, before the body is built.
  std::function<HookOutcome<Ok>(std::string_view method, const Json& input)> input_check;
  // The request body; JSON null sends no body at all.
  std::function<HookOutcome<Json>(std::string_view method, const Json& input)> request_body;
  // The text a query field sends, unencoded, asked before the field's kind reads
  // the value: for a provider whose input check accepts values that the kind would
  // drop (a number in a text field), so that the text the check judged is sent.
  // NotHandled leaves the field to its kind.
  std::function<HookOutcome<std::string>(std::string_view method, const RequestField& field, const Json& input)>
      query_text;
  // The base URL of a call, made from the call input's "instance_url".
  std::function<HookOutcome<std::string>(const Json& input)> instance_url;
  // The instance URL and API token of a stored credential.
  std::function<HookOutcome<InstanceCredential>(std::string_view credential)> read_api_token;
  // A connection text turned into the provider's stored connection record.
  std::function<HookOutcome<platform::secret::SecretString>(std::string_view connection)> read_connection;
  // The whole connection test, sent through the caller's transport. Like the
  // generic test it passes only on a status from 200 to 299: a 1xx, or a 0 from a
  // faulty transport, must not report an untested token as working.
  std::function<HookOutcome<Ok>(std::string_view credential, HttpTransport& transport)> connection_test;
  // Refuses an answer before it is mapped; the only hook that sees the status.
  std::function<HookOutcome<Ok>(std::string_view method, std::uint16_t status, const Json& answer)>
      answer_check;
  // The row's answer in place of the declared outputs.
  std::function<HookOutcome<Json>(std::string_view method, const Json& answer)> answer;
  // The row's answer of a method judged against the call's input.
  std::function<HookOutcome<Json>(std::string_view method, std::uint16_t status, const Json& answer,
                                  const Json& input)>
      extract_answer;
  // Whether an answer is a miss.
  std::function<HookOutcome<bool>(std::string_view method, const Json& answer)> answer_is_empty;
  // The next page of a list import; asked only for a method that pages.
  std::function<HookOutcome<NextPage>(PagingKind kind, const PageState& state, const Json& answer)> pages;
  // The class of a failed call, or none to leave it to the declaration and the status.
  std::function<std::optional<model::ErrorClass>(std::optional<std::uint16_t> status, const Json* answer)>
      error_class;
  // A provider error code (a fixed text) read from an error answer.
  std::function<std::optional<std::string_view>(std::uint16_t status, const Json& answer)> error_code;
  // The provider's own message in an error answer.
  std::function<std::optional<std::string>(std::uint16_t status, const Json& answer)> error_message;

  // Parts of an answer that the caller leaves out of what it stores ("*" stands
  // for every element of an array), and the keys of the normalised answer that win.
  std::span<const std::string_view> stored_omissions;
  std::span<const std::string_view> normalized_keys;
  // Sent with every request between the declared headers and "Content-Type".
  std::span<const FixedHeader> fixed_headers;
  // An input key whose text must pass the outbound URL guard before the input
  // check runs; empty for none.
  std::string_view guarded_url_input;
};

// Fills the hook slots of a provider's record; called once per provider, after
// the kit has set its fixed data. Defined by the hook library that the program
// links.
void fill_provider_hooks(std::string_view provider, ProviderHooks& hooks);

}  // namespace korvela::kit
