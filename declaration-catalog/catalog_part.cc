/*
 * Splits a connector file's JSON into its catalog half and its declaration half, then checks the
 * catalog half and builds the provider's entry from it. The split comes first and changes the JSON
 * in place, so that read_top_at sees what is left once the catalog members are gone. The checks
 * then run in the order of their needs: credential, connection, auth, rate limit and results come
 * before the methods that use them, and objects are checked last, against finished methods. The
 * first check to fail ends the reading with an error that carries a JSON pointer and a message.
 * The example checks at the end stand apart from that path and work on inputs that are already
 * built.
 */
#include "declaration-catalog/catalog_part.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "declaration-catalog/connection_requirements.h"
#include "declaration-catalog/declaration_checks.h"
#include "declaration-catalog/move_keys.h"
#include "declaration-catalog/placement_rules.h"
#include "declaration-catalog/section_readers.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "declaration-model/catalog_file.h"
#include "declaration-model/result_file.h"
#include "platform/text/white_space.h"

namespace korvela::catalog {

namespace json = platform::json;
using platform::Done;
using platform::fail;
using platform::Result;
using platform::Status;

namespace {

// The members of the top object, and of each method object, that belong to the
// catalog part; every other member belongs to the declaration part.
constexpr std::array<std::string_view, 10> kCatalogKeys{
    "name",    "category",     "logo",    "rate_limit", "timeout_ms",
    "long_running", "results", "objects", "credential", "connection"};
// `id` and `fields` are absent on purpose: they stay in the method for the declaration half, and
// split_methods just reads them. The array's size is written out, so removing a key without
// lowering it leaves an empty key at the end.
constexpr std::array<std::string_view, 16> kMethodCatalogKeys{
    "label",        "description",  "kind",    "verb",   "path",   "pagination",
    "result_path",  "rate_limit",   "inputs",  "one_of", "output_fields",
    "output_paths", "example",      "logo",    "result", "success"};

constexpr std::string_view kBadProviderId = "lowercase letters, digits and `_`, starting with a letter";
constexpr std::string_view kConnectionWithoutCredential =
    "only an instance URL credential declares a connection";
constexpr std::string_view kFieldWithoutNameOrLabel = "a field has a name and a label";
constexpr std::string_view kFieldsAuthMismatch =
    "`fields` auth goes with a `fields` credential, and only with it";
// States the bound that kLongestTimeoutMs enforces; the two must change together.
constexpr std::string_view kTimeoutRange = "from 1 to 300000";
constexpr std::string_view kNoRule = "at least one rule";
constexpr std::string_view kSettledStatus = "a 3xx, 4xx or 5xx status";
constexpr std::string_view kMissingId = "missing field `id`";
constexpr std::string_view kNotArrayText = "the exact JSON text of an array";
constexpr std::string_view kNotObjectText = "the exact JSON text of an object";

constexpr std::uint64_t kLongestTimeoutMs = 300000;

std::string declared_twice(std::string_view name) { return "`" + std::string(name) + "` is declared twice"; }

// The kind is named just when the row asks for one, so the message ends either in "field" or in
// "field of kind" and that kind.
std::string needs_field(const ConnectionRequirement& row) {
  std::string message = "`" + std::string(row.credential_name) + "` needs a required `" +
                        std::string(row.field) + "` field";
  if (!row.kind.empty()) message += " of kind " + std::string(row.kind);
  return message;
}

std::string not_a_result(std::string_view result) {
  return "`" + std::string(result) + "` is not a key of results";
}

ConnectorFileError error_at(std::string_view at, std::string_view message) {
  return make_file_error(at, std::string(message));
}

// What the walk over the raw methods notes before their catalog keys move out.
struct RawMethod {
  // Empty when the method has no `id` or one that is not a string; check_catalog_method turns that
  // into an error.
  std::optional<std::string> id;
  json::Object catalog;
};

// The methods stay in file order, one for each array element, so an index here is also the index
// in the file's `/methods`. The two lists hold pairs of method id and input name, and each numeric
// pair is in query_inputs as well.
struct RawMethods {
  std::vector<RawMethod> methods;
  QueryInputs query_inputs;
  QueryInputs numeric_query_inputs;
};

// Collects the inputs that a method sends in the query. Members that are missing or of the wrong
// type are passed over without an error, since this walk just takes notes. For method `search`, a
// field with `in` "query", `input` "page" and `kind` "integer" adds (search, page) to both lists;
// with `kind` "text" it goes into the first list alone.
void note_query_inputs(const json::Value& method, std::string_view id, RawMethods& out) {
  const json::Value* fields = method.get("fields");
  if (fields == nullptr || !fields->is_array()) return;
  for (const json::Value& field : *fields->if_array()) {
    const json::Value* in = field.get("in");
    const json::Value* input = field.get("input");
    if (in == nullptr || in->if_string() == nullptr || *in->if_string() != "query") continue;
    if (input == nullptr || input->if_string() == nullptr) continue;
    out.query_inputs.emplace_back(std::string(id), *input->if_string());
    const json::Value* kind = field.get("kind");
    const std::string* kind_text = kind != nullptr ? kind->if_string() : nullptr;
    if (kind_text != nullptr && (*kind_text == "id" || *kind_text == "integer" || *kind_text == "number")) {
      out.numeric_query_inputs.emplace_back(std::string(id), *input->if_string());
    }
  }
}

// Strips the catalog members from each method in place and returns them with the notes. A missing
// `methods`, or one that is not an array, gives an empty result and no error here.
RawMethods split_methods(json::Value& file) {
  RawMethods out;
  json::Value* methods = file.get("methods");
  if (methods == nullptr || !methods->is_array()) return out;
  out.methods.reserve(methods->if_array()->size());
  for (json::Value& method : *methods->if_array()) {
    RawMethod raw;
    const json::Value* id = method.get("id");
    if (id != nullptr && id->if_string() != nullptr) raw.id = *id->if_string();
    // The id is passed as a view into raw.id, which stays put until raw is moved below; a method
    // without an id is noted under an empty one.
    note_query_inputs(method, raw.id ? *raw.id : std::string_view(), out);
    raw.catalog = move_keys(method, kMethodCatalogKeys);
    out.methods.push_back(std::move(raw));
  }
  return out;
}

// Compares single bytes, so anything outside ASCII is refused along with capitals. `lead_2`
// passes; `2lead`, `_lead` and the empty id do not.
bool is_provider_id(std::string_view id) {
  if (id.empty() || id[0] < 'a' || id[0] > 'z') return false;
  for (char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// The pointer refers into the given vector, so it lasts no longer than that vector does; null
// means no field has the name.
const model::ConnectionFile* find_connection_field(const std::vector<model::ConnectionFile>& connection,
                                                   std::string_view name) {
  for (const model::ConnectionFile& field : connection) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// An optional field does not meet a requirement, even with the right name and kind. A row with an
// empty kind accepts any kind.
bool meets(const model::ConnectionFile* field, const ConnectionRequirement& row) {
  if (field == nullptr || !field->required) return false;
  return row.kind.empty() || model::name_of(field->kind.variant) == row.kind;
}

// What is allowed depends on the credential: an API key takes no connection fields at all, a
// `fields` credential has its own check, and the others must meet the rows of
// kConnectionRequirements. Names and labels are checked before either of the last two, so both can
// rely on names being unique and not blank.
Status<ConnectorFileError> check_connection(const std::vector<model::ConnectionFile>& connection,
                                            std::uint8_t credential) {
  if (credential == credential_code::kApiKey) {
    if (!connection.empty()) return fail(error_at("/connection", kConnectionWithoutCredential));
    return Done{};
  }
  for (std::size_t i = 0; i < connection.size(); ++i) {
    const model::ConnectionFile& field = connection[i];
    const FilePointer at = child_pointer("/connection", i);
    if (platform::text::is_blank(field.name) || platform::text::is_blank(field.label)) {
      return fail(error_at(at, kFieldWithoutNameOrLabel));
    }
    // Looking just at earlier fields puts the error on the repeated one: for the names a, b, a it
    // points at /connection/2/name.
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      if (connection[earlier].name == field.name) {
        return fail(make_file_error(child_pointer(at, "name"), declared_twice(field.name)));
      }
    }
  }
  if (credential == credential_code::kFields) return check_fields_credential(connection);
  // Each row for this credential must be met, and the first unmet one is reported. A credential
  // without a row passes with whatever fields it declared.
  for (const ConnectionRequirement& row : kConnectionRequirements) {
    if (row.credential != credential) continue;
    if (!meets(find_connection_field(connection, row.field), row)) {
      return fail(make_file_error("/connection", needs_field(row)));
    }
  }
  return Done{};
}

// Auth and credential must agree in both directions: `fields` auth without a `fields` credential
// is refused, and so is header or query auth with one. For `fields` auth the placements are also
// checked against the connection, which must have passed check_connection by then.
Result<ProviderAuth, ConnectorFileError> check_auth(json::Value auth_value, const std::string& provider,
                                                     const std::vector<model::ConnectionFile>& connection,
                                                     std::uint8_t credential) {
  auto auth = read_auth_at(std::move(auth_value));
  if (!auth) return fail(std::move(auth).error());
  bool fields_credential = credential == credential_code::kFields;
  switch (auth->variant) {
    case model::Auth::Variant::fields:
      if (!fields_credential) return fail(error_at("/auth", kFieldsAuthMismatch));
      return check_auth_placements(provider, std::move(auth->placements), connection);
    case model::Auth::Variant::header:
      if (fields_credential) return fail(error_at("/auth", kFieldsAuthMismatch));
      return ProviderAuth{ProviderAuth::Header{std::move(auth->name), std::move(auth->prefix)}};
    case model::Auth::Variant::query:
      if (fields_credential) return fail(error_at("/auth", kFieldsAuthMismatch));
      return ProviderAuth{ProviderAuth::Query{std::move(auth->name)}};
  }
  // A variant that no case above handles is refused as well.
  return fail(error_at("/auth", kFieldsAuthMismatch));
}

RateLimit rate_limit_of(const model::RateFile& rate) {
  return RateLimit{rate.requests_per_minute, rate.window_ms};
}

using Results = std::map<std::string, std::shared_ptr<const IntegrationResult>, std::less<>>;

// Turns one entry of `results` into an immutable object that several methods can share. A failure
// to read the entry is reported at the entry itself, while a bad pointer inside it is reported at
// its exact place, such as /results/found/rules/0/at. At least one rule is required; `fields` and
// `settled` may be empty.
Result<std::shared_ptr<const IntegrationResult>, ConnectorFileError> check_result(json::Value value,
                                                                                   std::string_view at) {
  auto read = model::read_result_file(std::move(value));
  if (!read) return fail(make_file_error(at, std::move(read).error().message));
  model::ResultFile& file = *read;
  if (file.rules.empty()) return fail(error_at(child_pointer(at, "rules"), kNoRule));
  auto result = std::make_shared<IntegrationResult>();
  result->capability = file.capability;
  result->source = std::move(file.source);
  result->fields.reserve(file.fields.size());
  result->rules.reserve(file.rules.size());
  result->settled.reserve(file.settled.size());
  for (std::size_t j = 0; j < file.fields.size(); ++j) {
    auto from = check_json_pointer(std::move(file.fields[j].from),
                                   child_pointer(child_pointer(child_pointer(at, "fields"), j), "from"));
    if (!from) return fail(std::move(from).error());
    result->fields.emplace_back(std::move(file.fields[j].to), std::move(*from));
  }
  for (std::size_t j = 0; j < file.rules.size(); ++j) {
    model::RuleFile& rule = file.rules[j];
    auto rule_at = check_json_pointer(std::move(rule.at),
                                      child_pointer(child_pointer(child_pointer(at, "rules"), j), "at"));
    if (!rule_at) return fail(std::move(rule_at).error());
    result->rules.push_back(ResultRule{std::move(*rule_at), std::move(rule.test), rule.class_, rule.billable});
  }
  for (std::size_t j = 0; j < file.settled.size(); ++j) {
    model::SettledFile& settled = file.settled[j];
    const FilePointer settled_at = child_pointer(child_pointer(at, "settled"), j);
    // Both ends are included: 300 and 599 pass, 299 and 600 are refused.
    if (settled.status < 300 || settled.status > 599) {
      return fail(error_at(child_pointer(settled_at, "status"), kSettledStatus));
    }
    // Stays empty when the file gives no code, and the entry then carries its status and class
    // alone.
    std::optional<Match> code;
    if (settled.code) {
      auto code_at = check_json_pointer(std::move(settled.code->at),
                                        child_pointer(child_pointer(settled_at, "code"), "at"));
      if (!code_at) return fail(std::move(code_at).error());
      code = Match{std::move(*code_at), std::move(settled.code->equals)};
    }
    result->settled.push_back(SettledStatus{std::move(code), settled.status, settled.class_});
  }
  return std::shared_ptr<const IntegrationResult>(std::move(result));
}

// The map is walked in key order, not file order, so with two bad results the one whose key sorts
// first is reported.
Result<Results, ConnectorFileError> check_results(std::map<std::string, json::Value> results) {
  Results out;
  for (auto& [key, value] : results) {
    auto result = check_result(std::move(value), child_pointer("/results", key));
    if (!result) return fail(std::move(result).error());
    out.emplace(key, std::move(*result));
  }
  return out;
}

bool has_query_or_fragment(std::string_view text) { return text.find_first_of("?#") != std::string_view::npos; }

bool method_id_taken(const std::vector<IntegrationMethod>& methods, std::string_view id) {
  for (const IntegrationMethod& method : methods) {
    if (method.id == id) return true;
  }
  return false;
}

std::vector<std::string> object_names(const std::vector<model::ObjectFile>& objects) {
  std::vector<std::string> names;
  for (const model::ObjectFile& object : objects) names.push_back(object.name);
  return names;
}

// An absent path is a success holding an empty optional, so callers test the Result first and the
// optional after it.
Result<std::optional<std::string>, ConnectorFileError> check_result_path(std::optional<std::string> path,
                                                                          std::string_view method_at) {
  if (!path) return std::optional<std::string>();
  auto checked = check_json_pointer(std::move(*path), child_pointer(method_at, "result_path"));
  if (!checked) return fail(std::move(checked).error());
  return std::optional<std::string>(std::move(*checked));
}

// Holds references and owns nothing: the results, rate, auth and names must outlive it and be
// final before the first method is checked.
struct MethodContext {
  const Results& results;
  const RateLimit& catalog_rate;
  const ProviderAuth& auth;
  const std::vector<std::string>& object_names;
};

// Builds one method from its catalog members. `earlier` holds the methods already accepted, so a
// repeated id is reported at its second use. raw is taken by value because its id and members are
// moved into the result.
Result<IntegrationMethod, ConnectorFileError> check_catalog_method(RawMethod raw, std::string_view at,
                                                                   const std::vector<IntegrationMethod>& earlier,
                                                                   const MethodContext& context) {
  if (!raw.id) return fail(error_at(at, kMissingId));
  if (method_id_taken(earlier, *raw.id)) return fail(make_file_error(child_pointer(at, "id"), declared_twice(*raw.id)));
  auto read = read_method_catalog_at(json::Value(std::move(raw.catalog)), at);
  if (!read) return fail(std::move(read).error());
  model::MethodCatalog& file = *read;

  IntegrationMethod method;
  method.id = std::move(*raw.id);
  if (file.result) {
    auto named = context.results.find(*file.result);
    if (named == context.results.end()) {
      return fail(make_file_error(child_pointer(at, "result"), not_a_result(*file.result)));
    }
    // Copies the pointer, not the rules, so methods that name the same result share one object.
    method.result = named->second;
  }
  // The path must start with a slash and be a plain path: `/search` passes, while `search`,
  // `/search?x=1` and `/search#top` are refused.
  if (file.path.empty() || file.path[0] != '/' || has_query_or_fragment(file.path)) {
    return fail(error_at(child_pointer(at, "path"), file_message::kPathShape));
  }
  auto result_path = check_result_path(std::move(file.result_path), at);
  if (!result_path) return fail(std::move(result_path).error());
  // The method's own rate replaces the provider's as a whole; the two are not merged. With 60
  // requests per minute for the provider and 10 for the method, the method gets 10 and its own
  // window.
  method.rate_limit = context.catalog_rate;
  if (file.rate_limit) {
    auto rate = check_rate(std::move(*file.rate_limit), child_pointer(at, "rate_limit"));
    if (!rate) return fail(std::move(rate).error());
    method.rate_limit = rate_limit_of(*rate);
  }
  auto inputs = check_declared_inputs(std::move(file.inputs), child_pointer(at, "inputs"), context.object_names);
  if (!inputs) return fail(std::move(inputs).error());
  auto output_paths = check_pointer_list(std::move(file.output_paths), child_pointer(at, "output_paths"));
  if (!output_paths) return fail(std::move(output_paths).error());

  method.label = std::move(file.label);
  method.description = std::move(file.description);
  method.kind = file.kind;
  method.verb = file.verb;
  method.path = std::move(file.path);
  method.pagination = file.pagination.value_or(model::PaginationKind::none);
  // Not moved, since the methods that follow and check_method_connection_fields still read the
  // same auth.
  method.auth = context.auth;
  method.inputs = std::move(*inputs);
  method.one_of = std::move(file.one_of);
  method.output_fields = std::move(file.output_fields);
  method.output_paths = std::move(*output_paths);
  method.result_path = std::move(*result_path);
  if (file.example) method.example = compact_json_text(*file.example);
  method.logo = std::move(file.logo);
  if (file.success) method.success = MethodSuccess{file.success->class_, std::move(file.success->text)};
  return method;
}

// The example of an array or object input, when the file writes it as a JSON
// string: the string must hold the JSON text of that shape, which becomes the
// example as the string holds it.
Status<ConnectorFileError> unwrap_shaped_example(IntegrationInput& input, std::string_view input_at) {
  // Traced for an array input: the example text "[1, 2]", quotes included, parses to a string
  // whose content parses to an array, so the example becomes [1, 2] with its space kept. The same
  // text on an object input fails with kNotObjectText.
  const bool wants_array = input.type == model::InputType::array;
  if (!input.example || (!wants_array && input.type != model::InputType::object)) return Done{};
  const std::string& written = *input.example;
  // Text that does not open with a quote is not a JSON string and is left as it stands.
  if (written.empty() || written[0] != '"') return Done{};
  std::string_view message = wants_array ? kNotArrayText : kNotObjectText;
  auto string = json::parse(written);
  if (!string || !string->is_string()) return fail(error_at(child_pointer(input_at, "example"), message));
  auto content = json::parse(*string->if_string());
  if (!content || (wants_array ? !content->is_array() : !content->is_object())) {
    return fail(error_at(child_pointer(input_at, "example"), message));
  }
  // Must come last, because `written` refers to the text that this replaces.
  input.example = std::move(*string->if_string());
  return Done{};
}

}  // namespace

std::string compact_json_text(const json::Value& value) { return json::write_compact(value); }

// Pairs inputs with their written forms by position, so both lists must be in the same order;
// entries beyond the shorter list are left alone. The written text replaces the example before the
// shape check, which therefore judges the file's own spelling. When a later input fails, those
// before it have already been changed.
Status<ConnectorFileError> check_example_shape(std::vector<IntegrationInput>& inputs,
                                               const std::vector<model::WrittenInput>& written, std::string_view at) {
  for (std::size_t j = 0; j < inputs.size() && j < written.size(); ++j) {
    IntegrationInput& input = inputs[j];
    const model::WrittenInput& form = written[j];
    const FilePointer input_at = child_pointer(at, j);
    if (form.example) {
      input.example = form.example->text;
      if (auto shaped = unwrap_shaped_example(input, input_at); !shaped) return shaped;
    }
    // The default is taken as written, without the unwrapping that an example gets.
    if (form.default_value) input.default_value = form.default_value->text;
    // Children go through the same steps with a longer pointer: under /methods/0/inputs, the
    // second child of the third input reports at /methods/0/inputs/2/children/1/example.
    if (auto children = check_example_shape(input.children, form.children, child_pointer(input_at, "children"));
        !children) {
      return children;
    }
  }
  return Done{};
}

// For callers without written forms: it unwraps the examples that the inputs already hold and
// leaves the defaults untouched.
Status<ConnectorFileError> check_example_shape(std::vector<IntegrationInput>& inputs, std::string_view at) {
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    const FilePointer input_at = child_pointer(at, j);
    if (auto shaped = unwrap_shaped_example(inputs[j], input_at); !shaped) return shaped;
    if (auto children = check_example_shape(inputs[j].children, child_pointer(input_at, "children")); !children) {
      return children;
    }
  }
  return Done{};
}

// Uses up `file`: its catalog members are moved out at once and the rest goes to read_top_at, so
// the caller must not read it afterwards, even on failure.
Result<CatalogPart, ConnectorFileError> read_catalog_part(json::Value& file) {
  // Both splits must precede read_top_at, which would otherwise be given the catalog members too.
  json::Value catalog_value(move_keys(file, kCatalogKeys));
  RawMethods raw = split_methods(file);

  auto top = read_top_at(std::move(file));
  if (!top) return fail(std::move(top).error());
  if (!is_provider_id(top->provider)) return fail(error_at("/provider", kBadProviderId));

  auto catalog = model::read_catalog_file(std::move(catalog_value));
  if (!catalog) return fail(make_file_error("", std::move(catalog).error().message));

  CatalogPart part;
  ProviderCatalogEntry& entry = part.entry;
  // Set before the connection and auth checks, since both choose their rules by this code.
  entry.credential = credential_code_of(catalog->credential);
  if (auto connection = check_connection(catalog->connection, entry.credential); !connection) {
    return fail(std::move(connection).error());
  }
  auto auth = check_auth(std::move(top->auth), top->provider, catalog->connection, entry.credential);
  if (!auth) return fail(std::move(auth).error());

  // An absent timeout is accepted and stays absent in the entry; 0 and 300001 are refused, 1 and
  // 300000 pass.
  if (catalog->timeout_ms && (*catalog->timeout_ms == 0 || *catalog->timeout_ms > kLongestTimeoutMs)) {
    return fail(error_at("/timeout_ms", kTimeoutRange));
  }
  // Has to be settled before the context is built, because methods without a rate of their own
  // take this one. Without a declared rate the entry keeps its initial value.
  if (catalog->rate_limit) {
    auto rate = check_rate(std::move(*catalog->rate_limit), "/rate_limit");
    if (!rate) return fail(std::move(rate).error());
    entry.rate_limit = rate_limit_of(*rate);
  }

  auto results = check_results(std::move(catalog->results));
  if (!results) return fail(std::move(results).error());

  // Objects are handled in two passes because they and the methods need each other: the inputs of
  // a method are checked against the object names, and check_object needs the finished methods. So
  // they are read here and checked after the methods.
  std::vector<model::ObjectFile> objects;
  objects.reserve(catalog->objects.size());
  for (std::size_t i = 0; i < catalog->objects.size(); ++i) {
    auto object = read_object_file_at(std::move(catalog->objects[i]), child_pointer("/objects", i));
    if (!object) return fail(std::move(object).error());
    objects.push_back(std::move(*object));
  }
  std::vector<std::string> names = object_names(objects);

  MethodContext context{*results, entry.rate_limit, *auth, names};
  entry.methods.reserve(raw.methods.size());
  for (std::size_t i = 0; i < raw.methods.size(); ++i) {
    auto method = check_catalog_method(std::move(raw.methods[i]), child_pointer("/methods", i), entry.methods, context);
    if (!method) return fail(std::move(method).error());
    entry.methods.push_back(std::move(*method));
  }
  // Waits for the loop to end, as it takes the auth together with the whole list of methods.
  if (auto fields = check_method_connection_fields(*auth, entry.methods); !fields) {
    return fail(std::move(fields).error());
  }

  // Copied rather than moved, because top still goes into the part below. It is set here since
  // check_object receives it for each object.
  entry.id = SharedText(top->provider);
  part.objects.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // raw.methods has been moved from by now, but the two query lists are separate members and
    // still whole.
    auto object = check_object(std::move(objects[i]), child_pointer("/objects", i), entry.id, entry.methods,
                               raw.query_inputs, raw.numeric_query_inputs);
    if (!object) return fail(std::move(object).error());
    part.objects.push_back(std::move(*object));
  }

  entry.name = std::move(catalog->name);
  entry.category = std::move(catalog->category);
  entry.logo = std::move(catalog->logo);
  entry.timeout_ms = catalog->timeout_ms;
  entry.long_running = catalog->long_running;
  // Moved out this late because the connection and auth checks read it from the catalog.
  entry.connection = std::move(catalog->connection);
  // top->auth was already moved into check_auth; its checked form is the auth that the methods
  // carry.
  part.top = std::move(*top);
  return part;
}

}  // namespace korvela::catalog
