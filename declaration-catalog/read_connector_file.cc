/*
 * Turns the text of a connector file into a declaration by running one pass after another and
 * returning at the first fault. The text is parsed and its format confirmed, the catalog part is
 * taken from the parsed value, and the sections left in `top` are checked, many of them against
 * that catalog entry, and moved into the declaration. The order of the passes decides which fault
 * is reported for a file that has several, so moving a pass changes what callers see. Each fault
 * carries a JSON pointer to its place, or an empty pointer when it concerns the file as a whole.
 */
#include "declaration-catalog/read_connector_file.h"

#include <utility>

#include "declaration-catalog/catalog_part.h"
#include "declaration-model/written_text.h"
#include "platform/json/reader.h"
#include "platform/text/decimal.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::catalog {

namespace json = platform::json;
using platform::Done;
using platform::fail;
using platform::Result;
using platform::Status;

namespace {

constexpr std::string_view kNotAnObject = "a connector file is a JSON object";
constexpr std::string_view kNotFormatTwo = "a file that declares its catalog is format 2";
constexpr std::string_view kInstanceUrlHasBaseUrl =
    "an instance URL vendor reads its origin from the connection";
constexpr std::string_view kNotAnOrigin = "an https:// origin with no path, query or credentials";
constexpr std::string_view kHttpsScheme = "https://";

// A fault of the text itself, with the position the reader gives.
ConnectorFileError text_error(const json::ReadError& error) {
  std::string message = error.message;
  if (error.line != 0) {
    message += " at line " + platform::text::decimal(std::uint64_t{error.line}) + " column " +
               platform::text::decimal(std::uint64_t{error.column});
  }
  return make_file_error("", std::move(message));
}

// Only the text "2" is the integer 2: 2.0, 2e0 and -2 are other numbers, and JSON
// allows no leading zeros.
bool is_format_two(const json::Object& file) {
  // A missing member and a value that is no number both end as a null `number`, so a file without
  // a format and one with the string "2" are refused alike.
  const json::Value* format = file.find("format");
  const json::Number* number = format != nullptr ? format->if_number() : nullptr;
  return number != nullptr && number->written() == "2";
}

// "https://" and a host (a port allowed), with nothing that could start a path,
// query, fragment or user part, and no white space.
bool is_https_origin(std::string_view url) {
  // The comparison is exact, so a scheme in upper case is refused.
  if (!url.starts_with(kHttpsScheme)) return false;
  std::string_view host = url.substr(kHttpsScheme.size());
  if (host.empty()) return false;
  std::size_t at = 0;
  while (at < host.size()) {
    // decode_utf8 moves `at` past the character it returns, which is what ends the loop. Decoding
    // whole characters lets the white space test see code points beyond ASCII. A single trailing
    // slash is enough to refuse the URL.
    char32_t c = platform::text::decode_utf8(host, at);
    if (c == U'/' || c == U'?' || c == U'#' || c == U'@' || platform::text::is_white_space(c)) return false;
  }
  return true;
}

Result<std::string, ConnectorFileError> check_base_url(std::optional<std::string> base_url,
                                                        std::uint8_t credential) {
  // With these two credentials the origin belongs to the connection: the file must not name one,
  // and the declaration gets an empty base_url. With any other credential a missing origin and a
  // malformed one give the same fault.
  if (credential == credential_code::kInstanceUrlToken ||
      credential == credential_code::kInstanceUrlKeySecret) {
    if (base_url) return fail(make_file_error("/base_url", std::string(kInstanceUrlHasBaseUrl)));
    return std::string();
  }
  if (!base_url || !is_https_origin(*base_url)) {
    return fail(make_file_error("/base_url", std::string(kNotAnOrigin)));
  }
  return std::move(*base_url);
}

// Puts the texts of the second reading into the catalog methods.
Status<ConnectorFileError> pair_written_methods(std::vector<IntegrationMethod>& methods,
                                               model::WrittenFile written) {
  // The two readings are paired by position, so method i of one must be method i of the other.
  for (std::size_t i = 0; i < methods.size() && i < written.methods.size(); ++i) {
    model::WrittenMethod& method = written.methods[i];
    // A method with no written example keeps the one it got from the catalog part.
    if (method.example) methods[i].example = std::move(method.example->text);
    if (auto inputs = check_example_shape(methods[i].inputs, method.inputs,
                                          child_pointer(child_pointer("/methods", i), "inputs"));
        !inputs) {
      return inputs;
    }
  }
  return Done{};
}

// The written texts of the methods and their inputs: the ones the checks made
// when the parsed value stands for them, else those of a second reading.
Status<ConnectorFileError> take_written_texts(std::vector<IntegrationMethod>& methods, std::string_view text,
                                             bool texts_in_value) {
  if (!texts_in_value) {
    auto written = model::read_written_file(text);
    if (!written) return fail(text_error(written.error()));
    return pair_written_methods(methods, std::move(*written));
  }
  for (std::size_t i = 0; i < methods.size(); ++i) {
    if (auto inputs = check_example_shape(methods[i].inputs, child_pointer(child_pointer("/methods", i), "inputs"));
        !inputs) {
      return inputs;
    }
  }
  return Done{};
}

}  // namespace

Result<ConnectorDeclaration, ConnectorFileError> read_connector_file(std::string_view text) {
  json::Reader reader(text);
  auto parsed = reader.read_value();
  if (!parsed) return fail(text_error(parsed.error()));
  if (auto done = reader.finish(); !done) return fail(text_error(done.error()));
  json::Value file = std::move(*parsed);
  if (!file.is_object()) return fail(make_file_error("", std::string(kNotAnObject)));
  // The dereference relies on the is_object test just before it.
  if (!is_format_two(*file.if_object())) return fail(make_file_error("/format", std::string(kNotFormatTwo)));

  // Whether the value stands for the written texts is asked while it is whole
  // (the catalog part takes members out of it); only a text that the value could
  // not stand for is read a second time, after the catalog part as ever.
  const bool texts_in_value = !reader.saw_repeated_key() && model::value_stands_for_written_texts(file);

  auto part = read_catalog_part(file);
  if (!part) return fail(std::move(part).error());
  ProviderCatalogEntry& entry = part->entry;
  model::Top& top = part->top;

  // Runs ahead of the version and base URL checks, so a fault in the shape of an example is
  // reported before theirs.
  if (auto written = take_written_texts(entry.methods, text, texts_in_value); !written) {
    return fail(std::move(written).error());
  }

  // Tombstones are later held to versions from 1 up to this number, a range that would be empty at
  // version 0.
  if (top.version == 0) return fail(make_file_error("/version", std::string(file_message::kStartsAtOne)));

  auto base_url = check_base_url(std::move(top.base_url), entry.credential);
  if (!base_url) return fail(std::move(base_url).error());

  ConnectorDeclaration declaration;
  // The first method's auth stands for the whole file. A file without methods has none to give, so
  // its headers are checked against an empty CustomHeaders. This is a copy, and the placement
  // check further down uses it again.
  ProviderAuth auth = entry.methods.empty() ? ProviderAuth{ProviderAuth::CustomHeaders{}} : entry.methods[0].auth;
  auto headers = check_declared_headers(top.headers, auth);
  if (!headers) return fail(std::move(headers).error());
  declaration.headers = std::move(*headers);

  auto test = check_connection_test(std::move(top.test), entry);
  if (!test) return fail(std::move(test).error());
  declaration.test = std::move(*test);

  if (top.miss) {
    auto miss = check_match(std::move(*top.miss), "/miss");
    if (!miss) return fail(std::move(miss).error());
    declaration.miss = std::move(*miss);
  }

  declaration.errors.reserve(top.errors.size());
  for (std::size_t i = 0; i < top.errors.size(); ++i) {
    auto error = check_error_entry(std::move(top.errors[i]), child_pointer("/errors", i));
    if (!error) return fail(std::move(error).error());
    declaration.errors.push_back(std::move(*error));
  }

  // Called even when the file has no pages, because a method that paginates makes the section
  // required.
  auto pages = check_pages(std::move(top.pages), entry.methods);
  if (!pages) return fail(std::move(pages).error());
  declaration.pages = std::move(*pages);

  // The catalog methods go along because a declared method is judged by their verb and path: a
  // body field, for example, is refused on a GET.
  declaration.methods.reserve(top.methods.size());
  for (std::size_t i = 0; i < top.methods.size(); ++i) {
    auto method = check_method_declaration(std::move(top.methods[i]), child_pointer("/methods", i), entry.methods);
    if (!method) return fail(std::move(method).error());
    declaration.methods.push_back(std::move(*method));
  }

  // Without methods `auth` is only the substitute chosen above, so there is nothing real to clash
  // with.
  if (!entry.methods.empty()) {
    if (auto clash = check_field_placement_clash(auth, declaration.methods); !clash) {
      return fail(std::move(clash).error());
    }
  }

  declaration.tombstones.reserve(top.tombstones.size());
  for (std::size_t i = 0; i < top.tombstones.size(); ++i) {
    auto tombstone = check_tombstone(std::move(top.tombstones[i]), child_pointer("/tombstones", i), entry,
                                     top.version);
    if (!tombstone) return fail(std::move(tombstone).error());
    declaration.tombstones.push_back(std::move(*tombstone));
  }

  auto outputs = check_outputs(std::move(top.outputs), "/outputs");
  if (!outputs) return fail(std::move(outputs).error());
  declaration.outputs = std::move(*outputs);

  // The entry is moved only now because the test, pages, method and tombstone checks read it. An
  // earlier move would leave them a hollow entry.
  declaration.catalog = std::move(entry);
  declaration.objects = std::move(part->objects);
  declaration.tier = top.tier;
  declaration.resend = top.resend;
  declaration.version = top.version;
  declaration.base_url = std::move(*base_url);
  return declaration;
}

}  // namespace korvela::catalog
