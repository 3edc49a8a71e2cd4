// Checking a receipt job file before a fiscal printer sees it: the receipt the driver would print, in the
// driver's order, and every trap in the file.
#ifndef JOBCHECK_COMMAND_LINE_H
#define JOBCHECK_COMMAND_LINE_H

#include <ostream>
#include <string>
#include <vector>

// Runs the checker's command line (without the program name); its report goes to out, problems with the
// arguments, the file or out to errors (and, with --json, a JSON document of the problem to out). Exit code:
// 0 clean, 1 warnings only, 2 errors, 3 the file cannot be read, the arguments are wrong or out fails.
int RunJobCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);

#endif  // JOBCHECK_COMMAND_LINE_H
