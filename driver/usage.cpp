#include "driver/usage.h"

#include "platform/version_info.h"
#include "util/translation.h"

namespace {

// The usage text, in the person's language.
std::string Usage() {
  return Tr(
      "Usage: fiscal-driver [PORT [s|S|sS]]\n"
      "Prints the receipt of PARAGON.INI in the working directory on the fiscal printer as one fiscal transaction\n"
      "and leaves the outcome in STATUS.INI there. It asks nothing; on Windows it shows a message box when a file\n"
      "of the run cannot be written or another run holds the directory.\n"
      "\n"
      "Arguments:\n"
      "  PORT             the port opened is COM followed by PORT exactly as given (COM1 without it)\n"
      "  s, S, sS         the command set of printers of the old homologation; anything else, or nothing,\n"
      "                   the new homologation's\n"
      "\n"
      "Options (only as the first argument; nothing is printed on the printer and no file is touched):\n"
      "  -h, --help, /?   print this text\n"
      "  --version        print the driver's version\n"
      "\n"
      "Read the outcome from STATUS.INI: [DRIVER STATUS] ERROR (0 only for a registered receipt) and CODE,\n"
      "[RECEIPT] STATE (PRINTED, NOT PRINTED or UNKNOWN) and CAUSE. After STATE=UNKNOWN run\n"
      "fiscal-printer resolve in that directory before the next receipt goes to the printer: it takes the port\n"
      "and the command set from STATUS.INI, and when it exits 1 a person settles the receipt from the paper as it\n"
      "says (never from the last receipt there alone).\n"
      "A run that ends by itself exits with 0, whatever the outcome.\n");
}

}  // namespace

std::optional<std::string> InformationRequested(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  const std::string& first = arguments[1];
  if (first == "--help" || first == "-h" || first == "/?") return Usage();
  if (first == "--version") return "fiscal-driver " + ProgramVersion() + "\n";
  return std::nullopt;
}
