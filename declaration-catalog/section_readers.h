#pragma once

// The readers of a connector file's sections: each reads a JSON value as a record
// of the declaration model and files a reading failure at the section's pointer.

#include <string_view>

#include "declaration-catalog/connector_file_error.h"
#include "declaration-model/auth.h"
#include "declaration-model/connection_test_file.h"
#include "declaration-model/method_catalog.h"
#include "declaration-model/object_file.h"
#include "declaration-model/top.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::catalog {

template <class T>
using Read = platform::Result<T, ConnectorFileError>;

Read<model::Top> read_top_at(platform::json::Value value);
Read<model::Auth> read_auth_at(platform::json::Value value);
Read<model::MethodCatalog> read_method_catalog_at(platform::json::Value value, std::string_view at);
Read<model::ObjectFile> read_object_file_at(platform::json::Value value, std::string_view at);
Read<model::ConnectionTestFile> read_connection_test_file_at(platform::json::Value value,
                                                             std::string_view at);

}  // namespace korvela::catalog
