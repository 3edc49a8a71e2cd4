// One conversation of the printer tool with the printer, through the driver's own command wrappers: the driver's
// port rule ("COM" + the port text, 9600 baud), its timeout callback (which never waits), its error mode and its
// command set. No error notice is ever shown, and neither a header, a line nor an end is ever sent.
#ifndef PRINTERTOOL_PRINTER_SESSION_H
#define PRINTERTOOL_PRINTER_SESSION_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "printer/device_state.h"

// A command that got no usable answer.
struct LibraryFailure {
  std::string Command;    // the library entry point, e.g. "GetStatus_Printer"
  int32_t Code = 0;       // the library's status code
  bool NoAnswer = false;  // the library called the timeout callback: whatever the command returned is not relied on
};

class PrinterSession {
 public:
  // Takes the command set; nothing is sent yet.
  PrinterSession(std::string portText, bool oldCommandSet);
  ~PrinterSession();  // closes the port when Open opened it
  PrinterSession(const PrinterSession&) = delete;
  PrinterSession& operator=(const PrinterSession&) = delete;

  // "COM" followed by the port text.
  const std::string& PortName() const { return portName_; }

  // Registers the timeout callback, opens the port and sets the driver's error mode; the failure, or nothing.
  std::optional<LibraryFailure> Open();
  // The printer's three status bytes.
  std::optional<LibraryFailure> ReadPrinterStatus(PrinterStatusBytes& bytes);
  // The cash register's four status bytes.
  std::optional<LibraryFailure> ReadCashRegisterStatus(CashRegisterStatusBytes& bytes);
  // The rate texts A..G as the driver reads them (in the old command set A..F, G empty).
  std::optional<LibraryFailure> ReadRates(std::array<std::string, 7>& rates);
  // The printer's last error number; as for the driver, the request's own status is not looked at.
  unsigned char ReadLastError();
  // Cancels the open receipt with the command set's cancel, as the driver's cancel does.
  std::optional<LibraryFailure> CancelReceipt();

 private:
  // The failure of a command that returned code, judged as the driver judges it.
  static std::optional<LibraryFailure> FailureOf(const char* command, int32_t code);

  std::string portName_;
  bool open_ = false;
};

#endif  // PRINTERTOOL_PRINTER_SESSION_H
