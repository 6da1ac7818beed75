/*
 * Reads two kinds of stored JSON record with one table-driven reader and writes the newer kind
 * back as compact text. Each decoder lists its three members as a name and a function that fills a
 * local result. read_record looks at the first value, hands that table to the object or the array
 * reader, and then requires the end of the text. parse_stored_connection adds the version and
 * provider checks and folds each failure into one fixed error. encode_blob uses no table, so its
 * literal text has to stay in step with the member names that decode_blob expects.
 */
#include "korvela-connector-kit/src/integration/stored_connection.h"

#include <array>
#include <span>

#include "declaration-model/field_kinds.h"
#include "platform/json/writer.h"

namespace korvela::kit {

namespace json = platform::json;

using json::Reader;
using json::ReadError;
using platform::Done;
using platform::fail;
using platform::Status;
using platform::secret::SecretString;

namespace {

// The readers' own faults; never shown.
namespace fault {
// The number repeats kMaxRecordBytes by hand, so the two have to change together.
constexpr std::string_view kTooLong = "record longer than 4096 bytes";
constexpr std::string_view kNotARecord = "expected an object or an array";
constexpr std::string_view kUnknownMember = "unknown member";
constexpr std::string_view kRepeatedMember = "repeated member";
constexpr std::string_view kMissingMember = "missing member";
constexpr std::string_view kThreeElements = "expected three elements";
constexpr std::string_view kVersion = "expected an integer from 0 to 255";
constexpr std::string_view kFieldValue = "expected a string";
}  // namespace fault

// This is the largest value of the one-byte "v" members; the narrowing cast in read_version relies
// on it.
constexpr std::uint64_t kMaxVersion = 255;

// One member of a record: its name and how its value is read.
struct MemberReader {
  // Only the object form compares the name; the array form goes by the row's place in the table.
  std::string_view name;
  std::function<Status<ReadError>(Reader&)> read;
};

// What a record does with a member of another name.
enum class OtherMembers : std::uint8_t { refuse, skip };

Status<ReadError> read_object_members(Reader& reader, std::span<const MemberReader> members,
                                      OtherMembers others) {
  if (auto begun = reader.begin_object(); !begun) return begun;
  // One slot for each table row. Both tables have three rows; a longer one would need a larger
  // array.
  std::array<bool, 3> seen{};
  while (true) {
    // Taken before the key is read, so that an unknown or repeated name is reported ahead of the
    // key and not behind it.
    const std::size_t at = reader.offset();
    auto key = reader.next_key();
    if (!key) return fail(std::move(key).error());
    if (!*key) break;
    std::size_t i = 0;
    while (i < members.size() && members[i].name != **key) ++i;
    if (i == members.size()) {
      if (others == OtherMembers::refuse) return fail(reader.error_at(at, fault::kUnknownMember));
      // Its strings are part of a secret text all the same.
      if (auto skipped = reader.skip_secret_value(); !skipped) return skipped;
      // A skipped name is not marked in seen, so this loop lets it occur more than once.
      continue;
    }
    if (seen[i]) return fail(reader.error_at(at, fault::kRepeatedMember));
    seen[i] = true;
    if (auto read = members[i].read(reader); !read) return read;
  }
  // Members may come in any order, so a missing one is known only once the object has ended.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!seen[i]) return fail(reader.error_here(fault::kMissingMember));
  }
  return Done{};
}

// Position alone decides here: [2,"x",{}] gives "v", "provider" and "fields". OtherMembers has no
// say, so the older credential must also have exactly three elements in this form.
Status<ReadError> read_array_members(Reader& reader, std::span<const MemberReader> members) {
  if (auto begun = reader.begin_array(); !begun) return begun;
  for (const MemberReader& member : members) {
    auto more = reader.next_element();
    if (!more) return fail(std::move(more).error());
    if (!*more) return fail(reader.error_here(fault::kThreeElements));
    if (auto read = member.read(reader); !read) return read;
  }
  // One more step has to report the end of the array; [2,"x",{},1] is refused here.
  auto more = reader.next_element();
  if (!more) return fail(std::move(more).error());
  if (*more) return fail(reader.error_here(fault::kThreeElements));
  return Done{};
}

// A whole text that is one record, in either form, then only white space.
Status<ReadError> read_record(std::string_view text, std::span<const MemberReader> members, OtherMembers others) {
  Reader reader(text);
  auto type = reader.peek();
  if (!type) return fail(std::move(type).error());
  Status<ReadError> read = Done{};
  if (*type == json::Type::object) {
    read = read_object_members(reader, members, others);
  } else if (*type == json::Type::array) {
    read = read_array_members(reader, members);
  } else {
    return fail(reader.error_here(fault::kNotARecord));
  }
  if (!read) return read;
  return reader.finish();
}

// An integer from 0 to 255, judged by its written text (2.0, -0 and 2e0 fail).
Status<ReadError> read_version(Reader& reader, std::uint8_t& out) {
  const std::size_t at = reader.offset();
  auto number = reader.read_number();
  if (!number) return fail(std::move(number).error());
  // The error from read_unsigned is dropped for one that carries the position where the number
  // began.
  auto version = model::read_unsigned(json::Value(std::move(*number)), kMaxVersion, fault::kVersion);
  if (!version) return fail(reader.error_at(at, fault::kVersion));
  out = static_cast<std::uint8_t>(*version);
  return Done{};
}

Status<ReadError> read_plain_string(Reader& reader, std::string& out) {
  auto text = reader.read_string();
  if (!text) return fail(std::move(text).error());
  out = std::move(*text);
  return Done{};
}

Status<ReadError> read_secret(Reader& reader, SecretString& out) {
  auto text = reader.read_secret_string();
  if (!text) return fail(std::move(text).error());
  out = std::move(*text);
  return Done{};
}

Status<ReadError> read_fields(Reader& reader, ConnectionFields& out) {
  if (auto begun = reader.begin_object(); !begun) return begun;
  while (true) {
    auto key = reader.next_key();
    if (!key) return fail(std::move(key).error());
    if (!*key) return Done{};
    auto type = reader.peek();
    if (!type) return fail(std::move(type).error());
    // Tested before reading, so that a number or a nested object gets this file's own message.
    if (*type != json::Type::string) return fail(reader.error_here(fault::kFieldValue));
    auto value = reader.read_secret_string();
    if (!value) return fail(std::move(value).error());
    // insert_or_assign lets the later value win: {"a":"1","a":"2"} leaves "2", where emplace would
    // keep "1".
    out.insert_or_assign(std::move(**key), std::move(*value));
  }
}

}  // namespace

platform::Result<Blob, ReadError> decode_blob(std::string_view text) {
  // A text of exactly 4096 bytes passes and 4097 fails. No Reader exists yet, so the error is
  // built by hand.
  if (text.size() > kMaxRecordBytes) return fail(ReadError{std::string(fault::kTooLong), 1, 1});
  Blob blob;
  // The row order is the element order of the array form, so moving a row changes what stored
  // arrays mean.
  const MemberReader members[] = {
      {"v", [&](Reader& r) { return read_version(r, blob.v); }},
      {"provider", [&](Reader& r) { return read_plain_string(r, blob.provider); }},
      {"fields", [&](Reader& r) { return read_fields(r, blob.fields); }},
  };
  if (auto read = read_record(text, members, OtherMembers::refuse); !read) return fail(std::move(read).error());
  return blob;
}

// The version is handed back as read, 0 to 255, without being compared with kRecordVersion.
platform::Result<CredentialBlob, ReadError> decode_credential_blob(std::string_view text) {
  CredentialBlob blob;
  const MemberReader members[] = {
      {"v", [&](Reader& r) { return read_version(r, blob.v); }},
      {"url", [&](Reader& r) { return read_plain_string(r, blob.url); }},
      {"token", [&](Reader& r) { return read_secret(r, blob.token); }},
  };
  if (auto read = read_record(text, members, OtherMembers::skip); !read) return fail(std::move(read).error());
  return blob;
}

platform::Result<ConnectionFields, catalog::IntegrationError> parse_stored_connection(std::string_view provider,
                                                                                      std::string_view text) {
  auto blob = decode_blob(text);
  // The first test guards the other two, which read the blob and need a successful decode.
  if (!blob || blob->v != kRecordVersion || blob->provider != provider) {
    return fail(catalog::IntegrationError::bad_value(kConnection));
  }
  return std::move(blob->fields);
}

SecretString encode_blob(std::string_view provider, const ConnectionFields& fields) {
  SecretString out;
  // The 2 is kRecordVersion written out; if only one of them changed, parse_stored_connection
  // would refuse newly written records.
  out.append(R"({"v":2,"provider":)");
  json::append_string(out, provider);
  out.append(R"(,"fields":{)");
  bool first = true;
  for (const auto& [name, value] : fields) {
    // The comma goes before each field but the first, so an empty map gives "fields":{}.
    if (!first) out.append(',');
    first = false;
    json::append_string(out, name);
    out.append(':');
    json::append_string(out, value.view());
  }
  out.append("}}");
  return out;
}

}  // namespace korvela::kit
