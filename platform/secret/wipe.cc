/*
 * Zeroes memory through explicit_bzero, skipping null pointers and empty ranges.
 */
#include <string.h>

#include "platform/secret/secret_string.h"

namespace korvela::platform::secret {

void wipe(void* data, std::size_t size) {
  if (data != nullptr && size != 0) explicit_bzero(data, size);
}

}  // namespace korvela::platform::secret
