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

// The arguments of a tool (fiscal-printer, fiscal-job-check, virtual-printer) after the program file, for paths and
// texts: argv as it is on POSIX; on Windows the process's wide command line, split as the C runtime splits it
// (CommandLineToArgvW) and converted to UTF-8, so that a folder such as "C:\Sklep Łódź\kasa 1" arrives whole
// whether the host wrote it in its ANSI code page or in Unicode. The driver keeps ProgramArguments: its arguments go
// to the printer library as the bytes they are.
std::vector<std::string> ToolArguments(int argc, char** argv);

// Remembers the command line that the process was started with; argument 0 is the program file.
void SetCommandLine(std::vector<std::string> arguments);

// Number of arguments after the program file.
int ParamCount();

// Argument i (0 = the program file); the empty text when there is no such argument.
std::string ParamStr(int i);

#endif  // PLATFORM_COMMAND_LINE_H
