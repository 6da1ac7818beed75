#include "platform/secret/secret_string.h"

namespace korvela::platform::secret {

void wipe(std::string& text) {
  // The whole capacity, so that bytes of a longer former content go too.
  wipe(text.data(), text.capacity());
  text.clear();
}

SecretString SecretString::take(std::string& text) {
  SecretString out(text);
  wipe(text);
  return out;
}

void SecretString::clear() {
  wipe(bytes_.data(), bytes_.size());
  bytes_.clear();
}

}  // namespace korvela::platform::secret
