/*
 * Carries one conversation with the printer: take the turn, open the port, send queries or a
 * cancel, and give everything back in the destructor. The driver's wrappers share state outside
 * the class, such as TimeoutAbort and NewHomologation, so sessions are not independent of each
 * other. Each command that reports a failure clears TimeoutAbort, calls its wrapper and lets
 * FailureOf judge the flag and the code together.
 */
#include "printertool/printer_session.h"

#include <utility>

#include "command/run_state.h"
#include "command/thermal_func.h"
#include "platform/printer_turn.h"
#include "platform/process_deadline.h"
#include "printer/dru_fisk.h"
#include "printertool/printer_tool.h"

namespace {
constexpr int32_t kBaudRate = 9600;
constexpr unsigned char kErrorMode = 3;

std::string Seconds(std::chrono::seconds seconds) { return std::to_string(seconds.count()) + " s"; }

// Port_Open is named although it was not called; the text in NotSent takes precedence in messages,
// and busy lets callers tell a working run from other refusals.
LibraryFailure NotSent(std::string why, bool busy = false) {
  return {.Command = "Port_Open", .Busy = busy, .NotSent = std::move(why)};
}
}  // namespace

PrinterSession::PrinterSession(std::string portText, bool oldCommandSet) : portName_("COM" + std::move(portText)) {
  // The reset comes first so that it cannot undo the two settings below.
  ResetRunState();
  NewHomologation = !oldCommandSet;
  ShowErrorNotices = false;  // nothing may wait for a click
}

PrinterSession::~PrinterSession() {
  // The port is closed while the hold limit still runs, since closing may hang too, and before the
  // turn is given up, so that a run does not meet a port still in use.
  if (open_) MyPortClose();
  holdLimit_.reset();  // the port is closed: nothing hangs any more
  turn_.reset();       // the printer goes back to the runs
}

std::optional<LibraryFailure> PrinterSession::FailureOf(const char* command, int32_t code) {
  // An answer given while the library was waiting in vain is not relied on, whatever it was.
  if (TimeoutAbort) return LibraryFailure{.Command = command, .Code = code, .NoAnswer = true};
  if (code != 0) return LibraryFailure{.Command = command, .Code = code};
  return std::nullopt;
}

std::optional<LibraryFailure> PrinterSession::TakeTurn() {
  // Open calls this again after a caller has taken the turn itself; the second call must neither
  // wait nor restart the hold limit.
  if (turn_) return std::nullopt;
  // Waits only for another probe, which lets go within the same limit as this one.
  auto turn = std::make_unique<ProbeTurn>(portName_, kRunWaitLimit);
  switch (turn->Result()) {
    case ProbeTurn::Outcome::Taken:
      break;
    case ProbeTurn::Outcome::RunWorking:
      return NotSent("a receipt is being printed on " + portName_ + ": the printer was not asked", true);
    case ProbeTurn::Outcome::ProbeWorking:
      return NotSent("another fiscal-printer has held the printer on " + portName_ + " for " + Seconds(kRunWaitLimit) +
                     ": the printer was not asked");
    case ProbeTurn::Outcome::Unusable:
      return NotSent(turn->Problem() + ": the port was not opened, so that no receipt being printed is disturbed");
  }
  // The limit starts once the turn is taken, so time spent waiting for another probe does not
  // count. A refused turn is not stored, and a later call tries again.
  holdLimit_ = std::make_unique<ProcessDeadline>(kProbeHoldLimit, kToolNoPrinter,
                                                 "fiscal-printer: the printer on " + portName_ +
                                                     " did not finish answering within " + Seconds(kProbeHoldLimit) +
                                                     ": gave up, so that a receipt can be printed\n",
                                                 lastWords_);
  turn_ = std::move(turn);
  return std::nullopt;
}

std::optional<LibraryFailure> PrinterSession::Open() {
  if (std::optional<LibraryFailure> refused = TakeTurn()) return refused;
  turn_->AdmitRuns();
  // Registered before the port is opened, so that a timeout while opening is noticed as well.
  SetTimeoutHandler();
  TimeoutAbort = false;
  const int32_t code = MyPortOpen(portName_, kBaudRate);
  // Follows the code alone: a port that opened with 0 after a timeout is reported as a failure,
  // yet the destructor still has to close it.
  open_ = code == 0;
  if (open_) MySetErrorMode(kErrorMode);
  return FailureOf("Port_Open", code);
}

std::optional<LibraryFailure> PrinterSession::ReadPrinterStatus(PrinterStatusBytes& bytes) {
  // Without this, a timeout in an earlier command would be blamed on this one.
  TimeoutAbort = false;
  return FailureOf("GetStatus_Printer", MyPrinterStatus(bytes));
}

std::optional<LibraryFailure> PrinterSession::ReadCashRegisterStatus(CashRegisterStatusBytes& bytes) {
  TimeoutAbort = false;
  return FailureOf("GetStatus_CashRegister", MyCashRegisterStatus(bytes));
}

std::optional<LibraryFailure> PrinterSession::ReadRates(std::array<std::string, 7>& rates) {
  TimeoutAbort = false;
  return FailureOf(NewHomologation ? "LBFSTRQ" : "O_LBFSTRQ", MyReadRates(rates));
}

unsigned char PrinterSession::ReadLastError() {
  // Stays 0 if the request delivers no number.
  unsigned char number = 0;
  MyErrorNumber(number);
  return number;
}

std::optional<LibraryFailure> PrinterSession::CancelReceipt() {
  TimeoutAbort = false;
  if (NewHomologation) return FailureOf("LBTREXITCAN", MyTransCancel("", ""));
  return FailureOf("LBTREXIT_A", MyTransExit_A(0, "0"));
}
