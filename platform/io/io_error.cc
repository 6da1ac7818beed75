/*
 * Makes failures from system codes and gives them display text.
 */
#include "platform/io/io_error.h"

#include "platform/text/decimal.h"

namespace korvela::platform::io {

IoError os_error(int code) { return IoError{kind_of_os_error(code), code, {}}; }

std::string describe(const IoError& error) {
  // Code 0 means the message is the whole text; code 2 ends in " (os error 2)".
  if (error.os_code == 0) return error.message;
  std::string out = system_message(error.os_code);
  out += " (os error ";
  text::append_decimal(out, static_cast<std::int64_t>(error.os_code));
  out += ')';
  return out;
}

}  // namespace korvela::platform::io
