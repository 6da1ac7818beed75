#pragma once

// The catalog part of a connector file: what the provider is and offers. Reading
// it separates the file's two parts, reads the declaration part as `Top`, checks
// the catalog part and builds the provider's catalog entry, its methods, the
// named results they refer to and the listable objects.

#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/connector_file_error.h"
#include "declaration-model/top.h"
#include "declaration-model/written_text.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::catalog {

struct CatalogPart {
  ProviderCatalogEntry entry;
  std::vector<IntegrationObject> objects;
  model::Top top;  // the declaration part, its catalog keys moved out
};

// Takes the file's top object, whose `format` is known to be 2; the catalog keys
// leave it.
platform::Result<CatalogPart, ConnectorFileError> read_catalog_part(platform::json::Value& file);

// Pairs each input with its form in the file's second reading, index by index and
// children included, attaching the written example and default texts. An array or
// object input whose example is written as a JSON string must hold the JSON text
// of that shape, which then becomes the example.
platform::Status<ConnectorFileError> check_example_shape(std::vector<IntegrationInput>& inputs,
                                                         const std::vector<model::WrittenInput>& written,
                                                         std::string_view at);

// The same for a file whose parsed value stands for its written texts
// (`model::value_stands_for_written_texts`): the inputs already hold those texts,
// so only the shapes of their examples are checked.
platform::Status<ConnectorFileError> check_example_shape(std::vector<IntegrationInput>& inputs,
                                                         std::string_view at);

// A parsed value's compact JSON text, as the project's writer writes it.
std::string compact_json_text(const platform::json::Value& value);

}  // namespace korvela::catalog
