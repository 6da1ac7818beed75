#pragma once

// The checks of an output schema: the limits over the whole tree, the node check
// and its object part. They rewrite what they accept into canonical form (a
// nullable pair with the null schema second, "additionalProperties" and
// "required" filled in) and refuse the rest with the first fault met, as a
// FieldError at "schema" whose message names the place.

#include <cstddef>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-model/src/model/schema_types.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::model::output_schema {

inline constexpr std::size_t kMaxSchemaBytes = 8192;  // compact JSON text
inline constexpr std::size_t kMaxDepth = 3;
inline constexpr std::size_t kMaxValues = 30;
inline constexpr std::size_t kMaxOptionals = 16;
inline constexpr std::size_t kMaxDescriptionCharacters = 300;
inline constexpr std::size_t kMaxEnumChoices = 50;
inline constexpr std::size_t kMaxFieldNameLength = 40;

inline constexpr std::string_view kLargerThan8KiB = "the schema is larger than 8 KiB";

// Shared by one whole check of a schema. Value nodes are typed nodes of type
// "string", "number", "integer", "boolean" or "null"; optional nodes are nullable
// pairs.
struct Counters {
  std::size_t values = 0;
  std::size_t optionals = 0;
};

// The canonical form of a schema, made from a copy; the schema itself stays as
// it is. The size is measured on the schema as given.
platform::Result<OutputSchema, catalog::IntegrationError> check_limits(const platform::json::Value& schema);

// Checks a node at its path and depth (the root at depth 0), rewriting it in place.
platform::Status<catalog::IntegrationError> check_node(platform::json::Value& node, std::string_view path,
                                                       std::size_t depth, Counters& counters);

// The part of the node check for a node of type "object".
platform::Status<catalog::IntegrationError> check_object(platform::json::Value& node, std::string_view path,
                                                         std::size_t depth, Counters& counters);

}  // namespace korvela::model::output_schema
