/*
 * Builds the argument list from the process's own UTF-16 command line, ignoring both parameters,
 * and converts each argument separately to UTF-8.
 */
#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "platform/process/arguments.h"
#include "platform/text/utf16.h"

namespace korvela::platform::process {

std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // A command line that cannot be split gives an empty list, the same as no arguments.
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view units(wide[i]);
    std::string argument;
    // Starts at zero for each argument, so a high surrogate ending one never pairs with the next.
    char16_t pending_high = 0;
    text::append_utf16_as_utf8(std::u16string(units.begin(), units.end()), pending_high, argument);
    if (pending_high != 0) text::append_lone_surrogate(argument, pending_high);
    arguments.push_back(std::move(argument));
  }
  ::LocalFree(wide);
  return arguments;
}

}  // namespace korvela::platform::process
