// fiscal-printer resolve: settles a receipt whose STATUS.INI says STATE=UNKNOWN, in its working directory.
#ifndef PRINTERTOOL_RESOLVE_COMMAND_H
#define PRINTERTOOL_RESOLVE_COMMAND_H

#include <ostream>

#include "printertool/tool_options.h"

// Takes the directory's DRIVER.LCK as a run does, asks the printer and records what it finds in STATUS.INI;
// returns the exit code.
int Resolve(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors);

#endif  // PRINTERTOOL_RESOLVE_COMMAND_H
