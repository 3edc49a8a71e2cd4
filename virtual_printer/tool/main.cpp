// virtual-printer: looks at and changes the virtual printer that the bundled printer library remembers,
// in the same state folder (THERMAL_SIM_STATE, else the user's state folder).
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/person_output.h"
#include "platform/user_language.h"
#include "virtual_printer/port_memory.h"
#include "virtual_printer/tool/tool_commands.h"

int main(int argc, char** argv) {
  SetLanguage(UserLanguage());
  const std::vector<std::string> arguments = ToolArguments(argc, argv);
  return RunTool(arguments, virtual_printer::StateFolder(), PersonOut(), PersonErr());
}
