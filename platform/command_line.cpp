#include "platform/command_line.h"

namespace {
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Blanks and control characters end an argument unless quoted.
bool IsSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= ' ';
}
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i == line.size()) return arguments;
    // An argument starts here, even one made only of quotes: "" is an empty argument.
    std::string argument;
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsSeparator(line[i])); ++i) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else {
        argument += line[i];
      }
    }
    arguments.push_back(std::move(argument));
  }
}

void SetCommandLine(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

int ParamCount() { return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1; }

std::string ParamStr(int i) {
  const auto& args = Arguments();
  return i >= 0 && static_cast<size_t>(i) < args.size() ? args[static_cast<size_t>(i)] : std::string();
}
