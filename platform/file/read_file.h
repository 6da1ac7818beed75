#pragma once
// Reading one whole file.
#include <string>

#include "platform/base/result.h"
#include "platform/io/io_error.h"
#include "platform/secret/secret_string.h"

namespace korvela::platform::file {

// The bytes of the file at `path`, taken as given (no expansion, no search). The
// files read here hold secrets, so the bytes land in memory that is wiped when
// released.
Result<secret::SecretString, io::IoError> read_file(const std::string& path);

}  // namespace korvela::platform::file
