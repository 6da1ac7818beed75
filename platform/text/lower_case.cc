/*
 * Lower-cases pure ASCII byte by byte and sends other text through ICU, at the cost of converting
 * to UTF-16 and back.
 */
#include "platform/text/lower_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace korvela::platform::text {

std::string to_lower(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  std::string out;
  if (ascii) {
    out.reserve(utf8.size());
    for (char c : utf8) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
  }
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  // The root locale avoids language rules such as Turkish, where "I" becomes a dotless i.
  text.toLower(icu::Locale::getRoot());
  text.toUTF8String(out);
  return out;
}

}  // namespace korvela::platform::text
