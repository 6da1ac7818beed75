#pragma once

// Splitting a connector file's object between its two parts.

#include <span>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::catalog {

// Takes the listed keys out of a JSON object and returns them as a new object, in
// list order. Taking a member out moves the object's last member into its place,
// so the members left behind are no longer all in file order. A value that is no
// object is left alone and gives an empty object.
platform::json::Object move_keys(platform::json::Value& value, std::span<const std::string_view> keys);

}  // namespace korvela::catalog
