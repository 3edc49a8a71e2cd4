// One conversation of the printer tool with the printer, through the driver's own command wrappers: the driver's
// port rule ("COM" + the port text, 9600 baud), its timeout callback (which never waits), its error mode and its
// command set. No error notice is ever shown, and neither a header, a line nor an end is ever sent. The session
// takes turns with the driver's runs (platform/printer_turn.h): it never opens the port while a run works on the
// printer, and holds the printer kProbeHoldLimit at most: the process ends then (exit 2), whatever it was doing.
#ifndef PRINTERTOOL_PRINTER_SESSION_H
#define PRINTERTOOL_PRINTER_SESSION_H

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/printer_turn.h"
#include "printer/device_state.h"

class ProcessDeadline;

// Why a command was not sent, so that the printer was not asked.
enum class NotSentBecause {
  Sent,           // it was sent
  RunWorking,     // a run is working on the printer
  ProbeHeld,      // another probe held the printer for the whole wait
  TurnsUnusable,  // the turns cannot be used, or cannot tell that no run works on the printer: Turn says why
  HoldLimit,      // the probe held the printer for its whole limit: the printer gave no answer in that time
};

// A command that got no usable answer, or was not sent at all.
struct LibraryFailure {
  std::string Command{};  // the library entry point, e.g. "GetStatus_Printer"
  int32_t Code = 0;       // the library's status code
  bool NoAnswer = false;  // the library called the timeout callback: whatever the command returned is not relied on
  bool Busy = false;      // not sent: a run is working on the printer
  NotSentBecause NotSent = NotSentBecause::Sent;
  std::string Port{};  // with NotSent: the port's name
  TurnProblem Turn{};  // with TurnsUnusable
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

  // What runs, in another thread, just before the process ends for holding the printer too long (set it before the
  // turn is taken).
  void AtHoldLimit(std::function<void()> lastWords) { lastWords_ = std::move(lastWords); }
  // Takes the printer's turn from the driver's runs, without waiting for a run: nothing when taken (the hold limit
  // runs from now, and no run can start on the port until Open), else why not: a run is working on the printer
  // (Busy), another probe held it too long, or the turns cannot be used. Never opens the port.
  std::optional<LibraryFailure> TakeTurn();
  // Takes the turn unless it is taken, lets runs announce themselves again (they wait for this session's end),
  // registers the timeout callback, opens the port and sets the driver's error mode; the failure, or nothing.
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
  std::function<void()> lastWords_;
  std::unique_ptr<ProbeTurn> turn_;
  std::unique_ptr<ProcessDeadline> holdLimit_;
  bool open_ = false;
};

#endif  // PRINTERTOOL_PRINTER_SESSION_H
