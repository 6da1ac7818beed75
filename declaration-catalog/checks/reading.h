#pragma once

// How the checks report: a record read from a value of the file, or the one fault
// that ends the file.

#include <string>
#include <string_view>
#include <utility>

#include "declaration-catalog/connector_file_error.h"
#include "declaration-catalog/declaration_checks.h"
#include "declaration-model/read_error.h"
#include "platform/base/result.h"

namespace korvela::catalog::checks {

// A value read after parsing has no position in the text: a reader's failure is
// its message alone, at the pointer of the value that was read.
template <class T>
Checked<T> read_at(model::ReadResult<T>&& read, std::string_view at) {
  if (!read) return platform::fail(make_file_error(std::string(at), std::move(read).error().message));
  return std::move(read).value();
}

inline platform::Failure<ConnectorFileError> fail_at(std::string_view at, std::string message) {
  return platform::fail(make_file_error(std::string(at), std::move(message)));
}
inline platform::Failure<ConnectorFileError> fail_at(std::string_view at, std::string_view message) {
  return fail_at(at, std::string(message));
}

// "`{text}`" followed by the rest of a message.
inline std::string quoted(std::string_view text, std::string_view rest) {
  std::string out = "`";
  out += text;
  out += '`';
  out += rest;
  return out;
}

}  // namespace korvela::catalog::checks
