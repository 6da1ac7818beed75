/*
 * Reads a listable object and the small records that describe how its list is paged and called.
 * Each record has its own constant table and layout, and the table of ObjectFile reaches the
 * others through their public readers. A nested record that is present but malformed fails the
 * whole object, even where its key is optional.
 */
#include "declaration-model/object_file.h"

#include "declaration-model/record_reader.h"

namespace korvela::model {
namespace {

// U64 takes plain decimal digits only: 50 is read, while 50.0 and the string "50" are refused.
// Zero passes, so code that divides by the size or counts on progress must check it itself.
constexpr Field<PageSizeFile> kPageSizeFileFields[] = {
    {"input", required, to<&PageSizeFile::input, kind::Text>},
    {"size", required, to<&PageSizeFile::size, kind::U64>},
};
constexpr RecordLayout<PageSizeFile> kPageSizeFile{"struct PageSizeFile", kPageSizeFileFields};

// Both members are required, so a cursor that names an input but no pointer to the next cursor is
// an error, not a list without paging.
constexpr Field<CursorFile> kCursorFileFields[] = {
    {"input", required, to<&CursorFile::input, kind::Text>},
    {"next", required, to<&CursorFile::next, kind::Text>},
};
constexpr RecordLayout<CursorFile> kCursorFile{"struct CursorFile", kCursorFileFields};

// The pointer in "current" is held as plain text; its syntax isn't checked while reading.
constexpr Field<PageFile> kPageFileFields[] = {
    {"input", required, to<&PageFile::input, kind::Text>},
    {"current", required, to<&PageFile::current, kind::Text>},
    {"size", required, to<&PageFile::size, kind::U64>},
};
constexpr RecordLayout<PageFile> kPageFile{"struct PageFile", kPageFileFields};

constexpr Field<ParamFile> kParamFileFields[] = {
    {"input", required, to<&ParamFile::input, kind::Text>},
    {"from", required, to<&ParamFile::from, kind::Text>},
};
constexpr RecordLayout<ParamFile> kParamFile{"struct ParamFile", kParamFileFields};

// The value is text whatever the input's own type, so a fixed number has to be written as a
// string, "10" and not 10.
constexpr Field<FixedFile> kFixedFileFields[] = {
    {"input", required, to<&FixedFile::input, kind::Text>},
    {"value", required, to<&FixedFile::value, kind::Text>},
};
constexpr RecordLayout<FixedFile> kFixedFile{"struct FixedFile", kFixedFileFields};

// The keys "page_size", "cursor" and "page" are read independently, so an object holding both
// cursor and page-number paging is accepted here, and choosing between them is left to the user of
// the record. Lists keep their order and any duplicates, so two "fixed" entries for the same input
// both arrive.
constexpr Field<ObjectFile> kObjectFileFields[] = {
    {"name", required, to<&ObjectFile::name, kind::Text>},
    {"read", required, to<&ObjectFile::read, kind::Text>},
    {"items", required, to<&ObjectFile::items, kind::Text>},
    {"id", optional, to<&ObjectFile::id, kind::Text>},
    {"label", required, to<&ObjectFile::label, kind::Text>},
    {"page_size", optional, to<&ObjectFile::page_size, kind::Record<read_page_size_file>>},
    {"cursor", optional, to<&ObjectFile::cursor, kind::Record<read_cursor_file>>},
    {"page", optional, to<&ObjectFile::page, kind::Record<read_page_file>>},
    {"params", defaulted, to<&ObjectFile::params, kind::List<kind::Record<read_param_file>>>},
    {"fixed", defaulted, to<&ObjectFile::fixed, kind::List<kind::Record<read_fixed_file>>>},
    {"property", defaulted, to<&ObjectFile::property, kind::Bool>},
};
constexpr RecordLayout<ObjectFile> kObjectFile{"struct ObjectFile", kObjectFileFields};

}  // namespace

// The object table names this general reader, so a nested page size may come in either form. The
// same holds for the four other nested records below.
ReadResult<PageSizeFile> read_page_size_file(platform::json::Value&& value) {
  return read_record(kPageSizeFile, std::move(value));
}
ReadResult<PageSizeFile> read_page_size_file_from_object(platform::json::Value&& value) {
  return read_object_form(kPageSizeFile, std::move(value));
}
ReadResult<PageSizeFile> read_page_size_file_from_array(platform::json::Value&& value) {
  return read_array_form(kPageSizeFile, std::move(value));
}

ReadResult<CursorFile> read_cursor_file(platform::json::Value&& value) {
  return read_record(kCursorFile, std::move(value));
}
ReadResult<CursorFile> read_cursor_file_from_object(platform::json::Value&& value) {
  return read_object_form(kCursorFile, std::move(value));
}
ReadResult<CursorFile> read_cursor_file_from_array(platform::json::Value&& value) {
  return read_array_form(kCursorFile, std::move(value));
}

ReadResult<PageFile> read_page_file(platform::json::Value&& value) {
  return read_record(kPageFile, std::move(value));
}
ReadResult<PageFile> read_page_file_from_object(platform::json::Value&& value) {
  return read_object_form(kPageFile, std::move(value));
}
ReadResult<PageFile> read_page_file_from_array(platform::json::Value&& value) {
  return read_array_form(kPageFile, std::move(value));
}

ReadResult<ParamFile> read_param_file(platform::json::Value&& value) {
  return read_record(kParamFile, std::move(value));
}
ReadResult<ParamFile> read_param_file_from_object(platform::json::Value&& value) {
  return read_object_form(kParamFile, std::move(value));
}
ReadResult<ParamFile> read_param_file_from_array(platform::json::Value&& value) {
  return read_array_form(kParamFile, std::move(value));
}

ReadResult<FixedFile> read_fixed_file(platform::json::Value&& value) {
  return read_record(kFixedFile, std::move(value));
}
ReadResult<FixedFile> read_fixed_file_from_object(platform::json::Value&& value) {
  return read_object_form(kFixedFile, std::move(value));
}
ReadResult<FixedFile> read_fixed_file_from_array(platform::json::Value&& value) {
  return read_array_form(kFixedFile, std::move(value));
}

// The parameter has a name and so is an lvalue here; std::move is needed to pass it on as an
// rvalue, and the caller's value is given up to the read.
ReadResult<ObjectFile> read_object_file(platform::json::Value&& value) {
  return read_record(kObjectFile, std::move(value));
}
ReadResult<ObjectFile> read_object_file_from_object(platform::json::Value&& value) {
  return read_object_form(kObjectFile, std::move(value));
}
ReadResult<ObjectFile> read_object_file_from_array(platform::json::Value&& value) {
  return read_array_form(kObjectFile, std::move(value));
}

}  // namespace korvela::model
