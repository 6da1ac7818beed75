/*
 * Runs the server from its arguments to the end of its input. The profile is loaded and its
 * bootstrap code exchanged before the first line is read, and a failure in either ends the run.
 * After that each line is handled and answered before the next one is read, so replies keep the
 * order of the requests. The profile stays const throughout; refreshed credentials reach later
 * requests through its shared override cell.
 */
#include "korvela-agent-mcp/src/lib/serve.h"

#include <optional>

#include "korvela-agent-mcp/src/lib/dispatch.h"
#include "korvela-agent-mcp/src/lib/flat_tool_names.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::agent {
namespace {

using platform::Done;
using platform::fail;

// A line that is not UTF-8 stands for this text: not white space and not JSON, so
// it is answered as a parse error.
constexpr std::string_view kUndecodableLine{"\0", 1};

}  // namespace

// Expects exactly the option and the path, without the program name in front.
platform::Result<std::string, AgentError> parse_command_line(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2 || arguments[0] != kProfileOption) {
    return fail(AgentError::io(IoErrorKind::invalid_input, kInvalidArgs));
  }
  return arguments[1];
}

platform::Status<AgentError> serve(std::vector<std::string> arguments,
                                   platform::console::LineInput& input,
                                   platform::console::Output& output) {
  std::optional<FlatToolNames> flat_names;
  // The flat names option is recognised only in third place and is removed, since
  // parse_command_line accepts just two arguments.
  if (arguments.size() == 3 && arguments[2] == kFlatToolNamesOption) {
    arguments.pop_back();
    flat_names.emplace();
  }
  auto path = parse_command_line(arguments);
  if (!path) return fail(std::move(path).error());
  auto loaded = load_profile(*path);
  if (!loaded) return fail(std::move(loaded).error());
  auto exchanged = exchange_bootstrap_code(std::move(*loaded));
  if (!exchanged) return fail(std::move(exchanged).error());
  const AgentConnectionProfile profile = std::move(*exchanged);

  std::string line;
  for (;;) {
    auto read = input.read_line(line);
    if (!read) return fail(AgentError::io(std::move(read).error()));
    if (!*read) return Done{};
    if (line.ends_with('\n')) line.pop_back();
    // The view points into `line`, so it holds only until the next read.
    const std::string_view text =
        platform::text::is_valid_utf8(line) ? std::string_view(line) : kUndecodableLine;
    if (platform::text::is_blank(text)) continue;

    const JsonRpcReply reply = flat_names ? handle_message_flat(profile, text, *flat_names)
                                          : handle_line(profile, text);
    if (reply.kind == JsonRpcReply::Kind::none) continue;
    std::string written = write_reply(reply);
    // Added before the write, so that a reply and its line end are flushed together.
    written += '\n';
    if (auto sent = output.write_and_flush(written); !sent) {
      return fail(AgentError::io(std::move(sent).error()));
    }
  }
}

}  // namespace korvela::agent
