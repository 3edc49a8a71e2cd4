/*
 * Writes a fixed message to the error stream and returns 2 for any arguments.
 */
#include "substitute/tool/tool_commands.h"

int RunTool(const std::vector<std::string>& /*arguments*/, const std::filesystem::path& /*stateFolder*/,
            std::ostream& /*out*/, std::ostream& errors) {
  errors << "virtual-printer: not built yet\n";
  return 2;
}
