#pragma once

// The 24 built-in declarations, each in a set-once cell bound to its provider's
// embedded declaration text. A cell is read on first use, by start-up or by the
// integration runtime, whichever comes first, and keeps its result for the rest
// of the process: the declaration, or none when the text failed to read.

#include <optional>
#include <span>
#include <string_view>

#include "declaration-catalog/connector_declaration.h"

namespace korvela::catalog {

// The one-time initialiser of a declaration cell: reads and checks the text. A
// failure's pointer and message are dropped unread; the cell then holds none.
std::optional<ConnectorDeclaration> parse_embedded_declaration(std::string_view text);

// A provider's declaration, read on first use; null when it failed to read.
using DeclarationAccessor = const ConnectorDeclaration* (*)();

namespace leadmagic { const ConnectorDeclaration* declaration(); }
namespace millionverifier { const ConnectorDeclaration* declaration(); }
namespace findymail { const ConnectorDeclaration* declaration(); }
namespace bounceban { const ConnectorDeclaration* declaration(); }
namespace reoon { const ConnectorDeclaration* declaration(); }
namespace prospeo { const ConnectorDeclaration* declaration(); }
namespace icypeas { const ConnectorDeclaration* declaration(); }
namespace emailbison { const ConnectorDeclaration* declaration(); }
namespace blitz { const ConnectorDeclaration* declaration(); }
namespace smartlead { const ConnectorDeclaration* declaration(); }
namespace instantly { const ConnectorDeclaration* declaration(); }
namespace serper { const ConnectorDeclaration* declaration(); }
namespace parallel { const ConnectorDeclaration* declaration(); }
namespace spider { const ConnectorDeclaration* declaration(); }
namespace exa { const ConnectorDeclaration* declaration(); }
namespace anthropic { const ConnectorDeclaration* declaration(); }
namespace openai { const ConnectorDeclaration* declaration(); }
namespace leadocean { const ConnectorDeclaration* declaration(); }
namespace theirstack { const ConnectorDeclaration* declaration(); }
namespace apify { const ConnectorDeclaration* declaration(); }
namespace datagma { const ConnectorDeclaration* declaration(); }
namespace zenrows { const ConnectorDeclaration* declaration(); }
namespace aiark { const ConnectorDeclaration* declaration(); }
namespace adyntel { const ConnectorDeclaration* declaration(); }

struct DeclarationAccessorRow {
  std::string_view provider;
  DeclarationAccessor declaration;
};

// The declaration accessor table, in catalog order (kCatalogOrder).
std::span<const DeclarationAccessorRow> declaration_accessors();

struct DeclarationTextRow {
  std::string_view provider;
  std::string_view (*text)();
};

// The embedded declaration texts, in catalog order: the texts the cells read.
std::span<const DeclarationTextRow> declaration_texts();

// The accessor of a provider id, or null for an id without a declaration file.
DeclarationAccessor declaration_accessor(std::string_view provider);

}  // namespace korvela::catalog
