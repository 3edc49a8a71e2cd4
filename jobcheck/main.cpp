// fiscal-job-check: shows the receipt that the driver would print from a job file, and its traps.
#include <string>
#include <vector>

#include "jobcheck/command_line.h"
#include "platform/command_line.h"
#include "platform/person_output.h"
#include "platform/user_language.h"

int main(int argc, char** argv) {
  SetLanguage(UserLanguage());
  const std::vector<std::string> arguments = ToolArguments(argc, argv);
  return RunJobCheck(arguments, PersonOut(), PersonErr());
}
