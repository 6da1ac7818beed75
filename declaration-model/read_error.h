#pragma once

// The failure of a declaration reader: one message text in fixed wording. It names
// no position; the caller knows where the value it handed over stands in the file.

#include <string>

#include "platform/base/result.h"

namespace korvela::model {

struct ReadError {
  std::string message;
  friend bool operator==(const ReadError&, const ReadError&) = default;
};

template <class T>
using ReadResult = platform::Result<T, ReadError>;
using ReadStatus = platform::Status<ReadError>;

}  // namespace korvela::model
