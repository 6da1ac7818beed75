/*
 * Turns each provider's embedded declaration text into a ConnectorDeclaration on demand and hands
 * out pointers to the stored results. A provider's declaration() calls declaration_cell with its
 * own text function; the cell runs parse_embedded_declaration, which passes the text to
 * read_connector_file and reduces a failure to an empty optional. Two constant tables list the
 * providers in the same order, one with the raw texts and one with the accessors, and
 * declaration_accessor searches the second by id. A new provider needs its declaration() and a row
 * in both tables, with both array sizes raised.
 */
#include "declaration-catalog/builtin_declarations.h"

#include <array>

#include "declaration-catalog/embedded/declaration_texts.h"
#include "declaration-catalog/read_connector_file.h"
#include "declaration-catalog/set_once.h"

namespace korvela::catalog {

namespace {

using EmbeddedText = std::string_view (*)();

// One cell per embedded text: each instantiation has its own.
template <EmbeddedText Text>
const ConnectorDeclaration* declaration_cell() {
  // The text function is the template argument, so two providers do not share a cell. constinit
  // makes the compiler reject a cell that would need run-time initialisation, so it is ready even
  // for a call made while other statics are being constructed. The two layers answer different
  // questions: SetOnce whether the text was read, the optional whether that read succeeded.
  constinit static SetOnce<std::optional<ConnectorDeclaration>> cell;
  // An empty optional is stored like any other result, so a text that failed to read is not parsed
  // again on later calls.
  const auto& read = cell.get_or_init([] { return parse_embedded_declaration(Text()); });
  // The pointer leads into the static cell: callers do not own it, and repeated calls for one
  // provider give the same address.
  return read ? &*read : nullptr;
}

}  // namespace

std::optional<ConnectorDeclaration> parse_embedded_declaration(std::string_view text) {
  auto read = read_connector_file(text);
  // The error is reduced to "none" here; a caller that needs the pointer and message has to run
  // read_connector_file on the text itself.
  if (!read) return std::nullopt;
  return std::move(read).value();
}

namespace leadmagic { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::leadmagic_declaration>(); } }
namespace millionverifier { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::millionverifier_declaration>(); } }
namespace findymail { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::findymail_declaration>(); } }
namespace bounceban { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::bounceban_declaration>(); } }
namespace reoon { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::reoon_declaration>(); } }
namespace prospeo { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::prospeo_declaration>(); } }
namespace icypeas { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::icypeas_declaration>(); } }
namespace emailbison { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::emailbison_declaration>(); } }
namespace blitz { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::blitz_declaration>(); } }
namespace smartlead { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::smartlead_declaration>(); } }
namespace instantly { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::instantly_declaration>(); } }
namespace serper { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::serper_declaration>(); } }
namespace parallel { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::parallel_declaration>(); } }
namespace spider { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::spider_declaration>(); } }
namespace exa { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::exa_declaration>(); } }
namespace anthropic { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::anthropic_declaration>(); } }
namespace openai { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::openai_declaration>(); } }
namespace leadocean { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::leadocean_declaration>(); } }
namespace theirstack { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::theirstack_declaration>(); } }
namespace apify { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::apify_declaration>(); } }
namespace datagma { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::datagma_declaration>(); } }
namespace zenrows { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::zenrows_declaration>(); } }
namespace aiark { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::aiark_declaration>(); } }
namespace adyntel { const ConnectorDeclaration* declaration() { return declaration_cell<&embedded::adyntel_declaration>(); } }

// Rows hold the text functions, not the texts, so building or walking the table reads nothing. Row
// i names the same provider as row i of declaration_accessors; keep the two in step when adding or
// moving a row.
std::span<const DeclarationTextRow> declaration_texts() {
  // Static storage keeps the returned span valid after the call. The size is fixed by hand: a 25th
  // row would not compile, but a dropped row would, leaving a last row with an empty provider and
  // a null function pointer.
  static constexpr std::array<DeclarationTextRow, 24> kTexts = {{
      {"leadmagic", &embedded::leadmagic_declaration},
      {"millionverifier", &embedded::millionverifier_declaration},
      {"findymail", &embedded::findymail_declaration},
      {"bounceban", &embedded::bounceban_declaration},
      {"reoon", &embedded::reoon_declaration},
      {"prospeo", &embedded::prospeo_declaration},
      {"icypeas", &embedded::icypeas_declaration},
      {"emailbison", &embedded::emailbison_declaration},
      {"blitz", &embedded::blitz_declaration},
      {"smartlead", &embedded::smartlead_declaration},
      {"instantly", &embedded::instantly_declaration},
      {"serper", &embedded::serper_declaration},
      {"parallel", &embedded::parallel_declaration},
      {"spider", &embedded::spider_declaration},
      {"exa", &embedded::exa_declaration},
      {"anthropic", &embedded::anthropic_declaration},
      {"openai", &embedded::openai_declaration},
      {"leadocean", &embedded::leadocean_declaration},
      {"theirstack", &embedded::theirstack_declaration},
      {"apify", &embedded::apify_declaration},
      {"datagma", &embedded::datagma_declaration},
      {"zenrows", &embedded::zenrows_declaration},
      {"aiark", &embedded::aiark_declaration},
      {"adyntel", &embedded::adyntel_declaration},
  }};
  return kTexts;
}

// Listing the accessors parses no text; a declaration is read only when a row's function is
// called.
std::span<const DeclarationAccessorRow> declaration_accessors() {
  static constexpr std::array<DeclarationAccessorRow, 24> kAccessors = {{
      {"leadmagic", &leadmagic::declaration},
      {"millionverifier", &millionverifier::declaration},
      {"findymail", &findymail::declaration},
      {"bounceban", &bounceban::declaration},
      {"reoon", &reoon::declaration},
      {"prospeo", &prospeo::declaration},
      {"icypeas", &icypeas::declaration},
      {"emailbison", &emailbison::declaration},
      {"blitz", &blitz::declaration},
      {"smartlead", &smartlead::declaration},
      {"instantly", &instantly::declaration},
      {"serper", &serper::declaration},
      {"parallel", &parallel::declaration},
      {"spider", &spider::declaration},
      {"exa", &exa::declaration},
      {"anthropic", &anthropic::declaration},
      {"openai", &openai::declaration},
      {"leadocean", &leadocean::declaration},
      {"theirstack", &theirstack::declaration},
      {"apify", &apify::declaration},
      {"datagma", &datagma::declaration},
      {"zenrows", &zenrows::declaration},
      {"aiark", &aiark::declaration},
      {"adyntel", &adyntel::declaration},
  }};
  return kAccessors;
}

// Compares ids exactly, case included, in table order: "exa" is found at the fifteenth row, "Exa"
// not at all. The result is a function, so there are two separate nulls to test for: a null
// accessor means an unknown id, while a null returned by calling the accessor means the provider's
// text failed to read.
DeclarationAccessor declaration_accessor(std::string_view provider) {
  for (const DeclarationAccessorRow& row : declaration_accessors()) {
    if (row.provider == provider) return row.declaration;
  }
  return nullptr;
}

}  // namespace korvela::catalog
