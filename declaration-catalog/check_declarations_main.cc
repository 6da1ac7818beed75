// The build's check of the built-in declarations: reads and checks each embedded
// text as start-up does, and names the first that fails, with where and why, so
// that a bad declaration stops the build rather than the server.

#include <cstdio>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/read_connector_file.h"

int main() {
  for (const korvela::catalog::DeclarationTextRow& row : korvela::catalog::declaration_texts()) {
    auto read = korvela::catalog::read_connector_file(row.text());
    if (!read) {
      std::fprintf(stderr, "declaration %.*s: %s: %s\n", static_cast<int>(row.provider.size()), row.provider.data(),
                   read.error().at.c_str(), read.error().message.c_str());
      return 1;
    }
  }
  return 0;
}
