#include "platform/console/wide_console.h"

#include "platform/text/utf16.h"

namespace korvela::platform::console {

Result<std::size_t, io::IoError> WideConsoleInput::Utf8Source::read_more(std::string& bytes) {
  const std::size_t before = bytes.size();
  // A read of only a high surrogate or a carriage return adds no bytes yet, so
  // reading goes on.
  while (bytes.size() == before) {
    char16_t units[4096];
    auto got = console_.read_units(units);
    if (!got) return fail(std::move(got).error());
    if (*got != 0) {
      append_units(std::u16string_view(units, *got), bytes);
      continue;
    }
    // The end of input: what was held back goes as it is.
    if (pending_return_) bytes += '\r';
    pending_return_ = false;
    if (pending_high_ == 0) break;
    text::append_lone_surrogate(bytes, pending_high_);
    pending_high_ = 0;
  }
  return bytes.size() - before;
}

void WideConsoleInput::Utf8Source::append_units(std::u16string_view fresh, std::string& bytes) {
  if (pending_return_ && fresh.front() != u'\n') bytes += '\r';
  pending_return_ = fresh.back() == u'\r';
  if (pending_return_) fresh.remove_suffix(1);
  for (std::size_t end; (end = fresh.find(u"\r\n")) != std::u16string_view::npos;) {
    text::append_utf16_as_utf8(fresh.substr(0, end), pending_high_, bytes);
    fresh.remove_prefix(end + 1);
  }
  text::append_utf16_as_utf8(fresh, pending_high_, bytes);
  if (pending_return_ && pending_high_ != 0) {
    // The carriage return held back follows the high half, which stays unpaired.
    text::append_lone_surrogate(bytes, pending_high_);
    pending_high_ = 0;
  }
}

Status<io::IoError> WideConsoleOutput::write_and_flush(std::string_view bytes) {
  auto units = text::utf8_to_utf16(bytes);
  if (!units) return fail(io::IoError{io::IoErrorKind::invalid_data, 0, "console output is not valid UTF-8"});
  return console_.write_units(*units);
}

}  // namespace korvela::platform::console
