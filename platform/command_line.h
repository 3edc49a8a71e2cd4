// The program's command line: split by the platform's rules, and kept for the run to read its arguments.
#ifndef PLATFORM_COMMAND_LINE_H
#define PLATFORM_COMMAND_LINE_H

#include <string>
#include <string_view>
#include <vector>

// Splits a command line into its arguments: blanks and control characters separate them; a double quote
// toggles quoting and is dropped; quoted blanks belong to the argument; a backslash is an ordinary character.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The arguments the program was started with, argument 0 the program file: argv on POSIX, the process's
// own command line split by SplitCommandLine on Windows.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Remembers the command line that the process was started with; argument 0 is the program file.
void SetCommandLine(std::vector<std::string> arguments);

// Number of arguments after the program file.
int ParamCount();

// Argument i (0 = the program file); the empty text when there is no such argument.
std::string ParamStr(int i);

#endif  // PLATFORM_COMMAND_LINE_H
