#include "korvela-agent-mcp/src/lib/text_template.h"

#include <cassert>

namespace korvela::agent {

void fill(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args) {
  auto arg = args.begin();
  std::size_t at = 0;
  for (std::size_t hole = pattern.find("{}"); hole != std::string_view::npos; hole = pattern.find("{}", at)) {
    assert(arg != args.end());
    out.append(pattern, at, hole - at);
    out += *arg++;
    at = hole + 2;
  }
  assert(arg == args.end());
  out.append(pattern, at);
}

}  // namespace korvela::agent
