// fiscal-printer: what the printer holds, and clearing a receipt left open, for programs at the till and in the
// back office (nothing waits for a person):
//   fiscal-printer [--port TEXT] [--old] status [--json | --textfile FILE [--till NAME] [--directory DIR]]
//                                        | cancel-open | resolve [DIR]
#ifndef PRINTERTOOL_PRINTER_TOOL_H
#define PRINTERTOOL_PRINTER_TOOL_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The exit codes of every command.
enum PrinterToolExit {
  kToolDone = 0,           // status: ready; cancel-open: no receipt open now; resolve: resolved or nothing to do
  kToolNotDone = 1,        // status: reachable, not ready; cancel-open: a receipt still open
  kToolPersonSettles = 1,  // resolve: UNKNOWN stays, and a person settles it from the paper
  kToolNoPrinter = 2,      // the port or the library failed, or the printer did not answer
  kToolWrongUse = 3,       // wrong arguments; for resolve also a missing, unreadable or unwritable STATUS.INI
  kToolDirectoryBusy = 4,  // resolve: a run holds the directory's DRIVER.LCK; nothing asked, nothing changed
  kToolPrinterBusy = 4,    // every command: a run is working on the printer; the port was not opened
  kToolMendPrinter = 5     // resolve: UNKNOWN stays while the printer holds the receipt open: mend it, resolve again
};

// Why a working directory named on the command line (resolve's DIR, status --directory) is refused: one of its
// folders bears a name that Windows keeps for a device (platform/device_names.h); nothing when none does. The same
// on every system, since a till's folders must work on Windows.
std::optional<std::string> DeviceNamedDirectory(const std::string& directory);

// Whether the printer of a receipt that STATUS.INI's COMMAND SET says was sent in commandSet ("NEW", "OLD", empty
// when it does not say) is asked in the old command set: for OLD always, else as named (--old). Nothing when --old
// was named for a receipt sent in the new one: those commands say nothing about it.
std::optional<bool> OldCommandSetFor(const std::string& commandSet, bool oldNamed);

// Runs one command line (without the program name); what it finds goes to out, what went wrong to errors.
// Returns the exit code. resolve works in its directory (the working directory is changed to it).
int RunPrinterTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);

#endif  // PRINTERTOOL_PRINTER_TOOL_H
