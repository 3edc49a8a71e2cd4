// fiscal-printer: tells a program at the till or in the back office what the fiscal printer holds, and clears a
// receipt left open (see printer_tool.h).
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/person_output.h"
#include "platform/user_language.h"
#include "printertool/printer_tool.h"

int main(int argc, char** argv) {
  SetLanguage(UserLanguage());
  const std::vector<std::string> arguments = ToolArguments(argc, argv);
  return RunPrinterTool(arguments, PersonOut(), PersonErr());
}
