#pragma once
// The program's command line.
#include <string>
#include <vector>

namespace korvela::platform::process {

// The arguments after the program's name, as UTF-8 text. On Linux they are the
// bytes of `argv`; on Windows they are read from the UTF-16 command line (the
// narrow `argv` there holds them in a code page that cannot spell every path),
// and an unpaired surrogate becomes its three-byte form, which is no valid UTF-8
// and so opens no file.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace korvela::platform::process
