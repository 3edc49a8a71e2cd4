// What one command line of the printer tool asks for.
#ifndef PRINTERTOOL_TOOL_OPTIONS_H
#define PRINTERTOOL_TOOL_OPTIONS_H

#include <string>

// A person's verdict on a receipt left UNKNOWN, after looking for it on the paper.
enum class Verdict { None, Printed, NotPrinted };

struct PrinterToolOptions {
  std::string port = "1";           // the driver's first argument: the port is "COM" followed by it
  bool portGiven = false;           // --port was on the command line
  bool old = false;                 // the old command set (the driver's s, S or sS)
  bool json = false;                // status, resolve: one JSON document
  std::string textfile;             // status: the file for a metrics collector to write instead (empty: none)
  std::string till;                 // status --textfile: the till's name, a label of every metric (empty: none)
  std::string workDirectory;        // status --directory: the directory whose last receipt is told (empty: none)
  std::string directory = ".";      // resolve: the receipt's working directory
  Verdict verdict = Verdict::None;  // resolve: record a person's verdict instead of asking
};

#endif  // PRINTERTOOL_TOOL_OPTIONS_H
