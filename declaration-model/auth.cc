/*
 * Turns parsed JSON into an Auth, and each entry of its `fields` form into a PlacementFile, or
 * returns the error that says what did not match. Auth goes through the shared enum reader, driven
 * by a table of variants. A placement is read in two steps: its tag picks the variant, then that
 * variant's layout reads what remains, from an object or an array. The name and layout tables are
 * indexed by variant number, so their order must follow the enum in the header.
 */
#include "declaration-model/auth.h"

#include <algorithm>

#include "declaration-model/enum_reader.h"
#include "declaration-model/field_kinds.h"
#include "declaration-model/reading_messages.h"
#include "declaration-model/record_reader.h"
#include "platform/text/decimal.h"

namespace korvela::model {

namespace json = platform::json;
using platform::fail;

namespace {

constexpr std::string_view kPlacementFileName = "internally tagged enum PlacementFile";
constexpr std::string_view kTagExpected = "variant identifier";
constexpr std::string_view kTagKey = "in";

// 2^128 - 1 and 2^127, the bounds of the 128-bit integers a placement can hold.
constexpr std::string_view kU128Max = "340282366920938463463374607431768211455";
constexpr std::string_view kI128MinMagnitude = "170141183460469231731687303715884105728";

// Compares as text because the values may not fit a built-in integer. Fewer digits means smaller,
// and at equal length text order is numeric order, so both arguments must come without a sign or
// leading zeros.
bool digits_at_most(std::string_view digits, std::string_view bound) {
  if (digits.size() != bound.size()) return digits.size() < bound.size();
  return digits <= bound;
}

// How a number is described inside a placement, whose members are buffered before
// the variant is known: "integer `7`", "integer `{n}` as u128" (or i128) up to 128
// bits, "floating point `1.5`" for a fraction written in its shortest form. None
// for any other number text, which such a placement cannot hold as a number.
std::optional<std::string> describe_tagged_number(const json::Number& number) {
  if (number.is_integer()) return "integer `" + number.compact() + "`";
  const std::string written = number.written();
  if (written.find_first_of(".eE") == std::string::npos) {
    // The sign is cut off so that only magnitudes are compared. The negative bound is 2^127
    // itself, so -2^127 is still described as i128 and the next integer below it gives none.
    const bool negative = written.starts_with('-');
    const std::string_view digits = std::string_view(written).substr(negative ? 1 : 0);
    if (!digits_at_most(digits, negative ? kI128MinMagnitude : kU128Max)) return std::nullopt;
    return "integer `" + written + "` as " + (negative ? "i128" : "u128");
  }
  // The text must survive a round trip through double: `1.5` does, while `1.50` comes back without
  // its last zero and gives none.
  if (platform::text::shortest_plain_decimal(number.as_double()) != written) return std::nullopt;
  return "floating point `" + written + "`";
}

std::string describe_in_content(const json::Value& value) {
  if (const json::Number* number = value.if_number()) {
    // A number the placement cannot hold as one is held as an object.
    return describe_tagged_number(*number).value_or("map");
  }
  return describe(value);
}

// A text inside a placement: its mismatches describe numbers as a placement does.
struct ContentText {
  using type = std::string;
  static ReadResult<type> read(json::Value&& value) {
    std::string* text = value.if_string();
    if (!text) return fail(invalid_type_described(describe_in_content(value), expected::kString));
    return std::move(*text);
  }
};

// Order matters, since the array form fills these by position: ["header", "email", "X-Account",
// "mail "]. An optional field must stay last, because the array reader stops at the first one it
// has no element for and would skip a required field behind it.
constexpr Field<PlacementFile> kHeaderFields[] = {
    {"field", required, to<&PlacementFile::field, ContentText>},
    {"name", required, to<&PlacementFile::name, ContentText>},
    {"prefix", optional, to<&PlacementFile::prefix, ContentText>},
};
constexpr Field<PlacementFile> kFieldAndNameFields[] = {
    {"field", required, to<&PlacementFile::field, ContentText>},
    {"name", required, to<&PlacementFile::name, ContentText>},
};
constexpr Field<PlacementFile> kBasicFields[] = {
    {"username", required, to<&PlacementFile::username, ContentText>},
    {"password", required, to<&PlacementFile::password, ContentText>},
};

// In variant order; each variant's content is read as a record of its own.
constexpr RecordLayout<PlacementFile> kPlacementContents[] = {
    {"struct variant PlacementFile::Header", kHeaderFields},
    {"struct variant PlacementFile::Query", kFieldAndNameFields},
    {"struct variant PlacementFile::Body", kFieldAndNameFields},
    {"struct variant PlacementFile::Path", kFieldAndNameFields},
    {"struct variant PlacementFile::Basic", kBasicFields},
};
// A name's position here becomes the Variant value and then the index into kPlacementContents:
// "path" is 3 in all three. Adding or moving a variant means changing them together.
constexpr std::string_view kPlacementNames[] = {"header", "query", "body", "path", "basic"};

// Sets only the variant; the other members stay empty until the content is read.
ReadResult<PlacementFile> start_placement(json::Value&& tag) {
  const std::string* name = tag.if_string();
  if (!name) return fail(invalid_type(tag, kTagExpected));
  const std::optional<std::size_t> position = find_name(kPlacementNames, *name);
  if (!position) return fail(unknown_variant(*name, kPlacementNames));
  PlacementFile placement;
  placement.variant = static_cast<PlacementFile::Variant>(*position);
  return placement;
}

const RecordLayout<PlacementFile>& content_of(const PlacementFile& placement) {
  return kPlacementContents[static_cast<std::size_t>(placement.variant)];
}

ReadResult<PlacementFile> read_tagged_object(json::Object&& object) {
  json::Members members = std::move(object).take_members();
  // The tag may stand anywhere among the members, so it is looked up before any other member is
  // read. A bad tag is therefore reported ahead of faults in the content.
  auto tag = std::find_if(members.begin(), members.end(), [](const json::Member& m) { return m.key == kTagKey; });
  if (tag == members.end()) return fail(missing_field(kTagKey));
  auto placement = start_placement(std::move(tag->value));
  if (!placement) return placement;
  // The tag is taken out so that the variant's layout, which has no field for it, is given only
  // its own members.
  members.erase(tag);
  if (auto read = fill_from_members(content_of(*placement), *placement, std::move(members)); !read) {
    return fail(std::move(read).error());
  }
  return placement;
}

// The array form: the tag, then the content's fields in order. A field that may
// be absent may also be left off the end.
ReadResult<PlacementFile> read_tagged_array(json::Array&& elements) {
  if (elements.empty()) return fail(missing_field(kTagKey));
  auto placement = start_placement(std::move(elements[0]));
  if (!placement) return placement;
  const RecordLayout<PlacementFile>& content = content_of(*placement);
  const std::size_t given = elements.size() - 1;
  std::size_t read_fields = 0;
  for (const Field<PlacementFile>& field : content.fields) {
    // The elements have run out. ["header", "email", "X-Account"] stops here at the prefix and
    // succeeds, while ["header", "email"] still needs a name and fails as too short, with 1
    // element given.
    if (read_fields == given) {
      if (field.presence == Presence::optional) break;
      return fail(too_short(given, content.name, content.fields.size()));
    }
    if (auto read = read_field(field, *placement, std::move(elements[1 + read_fields])); !read) {
      return fail(std::move(read).error());
    }
    ++read_fields;
  }
  // Reached with a surplus only when every field was read, as the early exit leaves both counts
  // equal. ["query", "email", "q", "x"] gives "invalid length 3, expected 2 elements in sequence";
  // the tag is not counted.
  if (given > read_fields) {
    return fail(ReadError{"invalid length " + std::to_string(given) + ", expected " + std::to_string(read_fields) +
                          " elements in sequence"});
  }
  return placement;
}

// Unlike the prefix of a placement, this one is required, so a header without a prefix has to say
// so with an empty string.
constexpr Field<Auth> kHeaderAuthFields[] = {
    {"name", required, to<&Auth::name, kind::Text>},
    {"prefix", required, to<&Auth::prefix, kind::Text>},
};
constexpr Field<Auth> kQueryAuthFields[] = {
    {"name", required, to<&Auth::name, kind::Text>},
};
constexpr RecordLayout<Auth> kHeaderAuth{"struct variant Auth::Header", kHeaderAuthFields};
constexpr RecordLayout<Auth> kQueryAuth{"struct variant Auth::Query", kQueryAuthFields};

// Each element of "fields" goes through read_placement_file, which the header declares and which
// can therefore be named here ahead of its definition.
constexpr Variant<Auth> kAuthVariants[] = {
    {"header", struct_variant<kHeaderAuth>},
    {"query", struct_variant<kQueryAuth>},
    {"fields", newtype<&Auth::placements, kind::List<kind::Enum<read_placement_file>>>},
};

}  // namespace

ReadResult<PlacementFile> read_placement_file(json::Value&& value) {
  if (json::Object* object = value.if_object()) return read_tagged_object(std::move(*object));
  if (json::Array* array = value.if_array()) return read_tagged_array(std::move(*array));
  if (const json::Number* number = value.if_number()) {
    const std::optional<std::string> described = describe_tagged_number(*number);
    // Such a number counts as an object, as in describe_in_content, and that object has no tag. So
    // `7` is reported as a wrong type, but `1.50` as a missing "in".
    if (!described) return fail(missing_field(kTagKey));
    return fail(invalid_type_described(*described, kPlacementFileName));
  }
  return fail(invalid_type(value, kPlacementFileName));
}

// Uses the same table as read_auth, so both entry points accept the same variants.
ReadResult<Auth> read_auth_variant(std::string_view name, std::optional<json::Value>&& payload) {
  return read_variant<Auth>(kAuthVariants, name, std::move(payload));
}

ReadResult<Auth> read_auth(json::Value&& value) { return read_enum<Auth>(kAuthVariants, std::move(value)); }

}  // namespace korvela::model
