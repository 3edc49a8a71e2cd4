// fiscal-printer status: whether the printer can take a receipt now, and if not, why.
#ifndef PRINTERTOOL_STATUS_COMMAND_H
#define PRINTERTOOL_STATUS_COMMAND_H

#include <ostream>

#include "printertool/tool_options.h"

// Asks the printer with the options named on the command line and writes the answer to out, as text or as one JSON
// document; returns the exit code (ready, not ready, or no printer).
int ShowStatus(const PrinterToolOptions& named, std::ostream& out, std::ostream& errors);

#endif  // PRINTERTOOL_STATUS_COMMAND_H
