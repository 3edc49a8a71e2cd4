// The command line of the virtual-printer tool, carried out on the ports remembered in a state folder.
#ifndef VIRTUAL_PRINTER_TOOL_TOOL_COMMANDS_H
#define VIRTUAL_PRINTER_TOOL_TOOL_COMMANDS_H

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Runs one command line (without the program name) on the state folder; what it shows goes to out, what
// went wrong to errors. Exit code: 0 done, 1 the printer refused (port in use, nothing to cancel ...),
// 2 the arguments are wrong. Standard input is read only by "hold".
int RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& stateFolder, std::ostream& out,
            std::ostream& errors);

// The same, with the input that "hold" waits on.
int RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& stateFolder, std::istream& input,
            std::ostream& out, std::ostream& errors);

#endif  // VIRTUAL_PRINTER_TOOL_TOOL_COMMANDS_H
