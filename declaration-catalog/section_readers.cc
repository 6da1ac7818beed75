/*
 * Reads sections of a connector file through the declaration model's readers. Each function moves
 * its JSON value into one model reader and passes the result to a shared helper, which hands on
 * the record or files the failure at a pointer. Top and auth have fixed pointers; the others take
 * theirs from the caller.
 */
#include "declaration-catalog/section_readers.h"

#include <utility>

namespace korvela::catalog {

namespace json = platform::json;
using platform::fail;

namespace {

// A reading from a parsed value has no position in the text, so the message
// goes on alone.
template <class T>
Read<T> filed_at(model::ReadResult<T> read, std::string_view at) {
  // Only the message is carried over from the model's error.
  if (!read) return fail(make_file_error(std::string(at), std::move(read).error().message));
  return std::move(*read);
}

}  // namespace

Read<model::Top> read_top_at(json::Value value) { return filed_at(model::read_top(std::move(value)), "/"); }

Read<model::Auth> read_auth_at(json::Value value) { return filed_at(model::read_auth(std::move(value)), "/auth"); }

Read<model::MethodCatalog> read_method_catalog_at(json::Value value, std::string_view at) {
  return filed_at(model::read_method_catalog(std::move(value)), at);
}

Read<model::ObjectFile> read_object_file_at(json::Value value, std::string_view at) {
  return filed_at(model::read_object_file(std::move(value)), at);
}

Read<model::ConnectionTestFile> read_connection_test_file_at(json::Value value, std::string_view at) {
  return filed_at(model::read_connection_test_file(std::move(value)), at);
}

}  // namespace korvela::catalog
