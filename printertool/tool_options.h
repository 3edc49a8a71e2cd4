// What one command line of the printer tool asks for.
#ifndef PRINTERTOOL_TOOL_OPTIONS_H
#define PRINTERTOOL_TOOL_OPTIONS_H

#include <string>

struct PrinterToolOptions {
  std::string port = "1";       // the driver's first argument: the port is "COM" followed by it
  bool old = false;             // the old command set (the driver's s, S or sS)
  bool json = false;            // status: one JSON document
  std::string directory = ".";  // resolve: the receipt's working directory
};

#endif  // PRINTERTOOL_TOOL_OPTIONS_H
