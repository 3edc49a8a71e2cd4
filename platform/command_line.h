// The program's command line, split by the platform's usual rules.
#ifndef PLATFORM_COMMAND_LINE_H
#define PLATFORM_COMMAND_LINE_H

#include <string>
#include <vector>

// Remembers the command line that the process was started with; argument 0 is the program file.
void SetCommandLine(std::vector<std::string> arguments);

// Number of arguments after the program file.
int ParamCount();

// Argument i (0 = the program file); the empty text when there is no such argument.
std::string ParamStr(int i);

#endif  // PLATFORM_COMMAND_LINE_H
