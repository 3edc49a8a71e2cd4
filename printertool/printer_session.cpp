/*
 * Runs one conversation with the printer: takes the turn, opens the port, sends queries or a
 * cancel, and gives everything back in the destructor. Each command's return code passes through
 * FailureOf, which also looks at TimeoutAbort. That flag, NewHomologation and ShowErrorNotices
 * live outside the class, so sessions in one process would share them. Open must succeed before
 * any query is sent.
 */
#include "printertool/printer_session.h"

#include <utility>

#include "command/run_state.h"
#include "command/thermal_func.h"
#include "platform/printer_turn.h"
#include "platform/process_deadline.h"
#include "printer/dru_fisk.h"
#include "printertool/printer_tool.h"
#include "util/translation.h"

namespace {
constexpr int32_t kBaudRate = 9600;
constexpr unsigned char kErrorMode = 3;

// Names Port_Open because that is the command held back. Busy is set for a working run only, not
// for another probe.
LibraryFailure NotSent(NotSentBecause why, const std::string& port, TurnProblem turn = {}) {
  return {.Command = "Port_Open",
          .Busy = why == NotSentBecause::RunWorking,
          .NotSent = why,
          .Port = port,
          .Turn = std::move(turn)};
}
}  // namespace

PrinterSession::PrinterSession(std::string portText, bool oldCommandSet) : portName_("COM" + std::move(portText)) {
  // Comes first so that the two settings below are not undone by the reset.
  ResetRunState();
  NewHomologation = !oldCommandSet;
  ShowErrorNotices = false;  // nothing may wait for a click
}

PrinterSession::~PrinterSession() {
  // Closes while the hold limit still runs and the turn is still held: a close that hangs is ended
  // too, and no run meets a port that is still open.
  if (open_) MyPortClose();
  holdLimit_.reset();  // the port is closed: nothing hangs any more
  turn_.reset();       // the printer goes back to the runs
}

// The command has already run as an argument of the call, so TimeoutAbort tells about that
// command. A code of 0 with the flag set is still a failure.
std::optional<LibraryFailure> PrinterSession::FailureOf(const char* command, int32_t code) {
  // An answer given while the library was waiting in vain is not relied on, whatever it was.
  if (TimeoutAbort) return LibraryFailure{.Command = command, .Code = code, .NoAnswer = true};
  if (code != 0) return LibraryFailure{.Command = command, .Code = code};
  return std::nullopt;
}

std::optional<LibraryFailure> PrinterSession::TakeTurn() {
  // A turn already held is kept, so Open can follow an earlier TakeTurn without starting the hold
  // limit anew.
  if (turn_) return std::nullopt;
  // Waits only for another probe, which lets go within the same limit as this one.
  auto turn = std::make_unique<ProbeTurn>(portName_, kRunWaitLimit);
  switch (turn->Result()) {
    case ProbeTurn::Outcome::Taken:
      break;
    case ProbeTurn::Outcome::RunWorking:
      return NotSent(NotSentBecause::RunWorking, portName_);
    case ProbeTurn::Outcome::ProbeWorking:
      return NotSent(NotSentBecause::ProbeHeld, portName_);
    case ProbeTurn::Outcome::Unusable:
      return NotSent(NotSentBecause::TurnsUnusable, portName_, turn->Problem());
  }
  // Starts only once the turn is taken, so time spent waiting for another probe does not count
  // against the limit.
  holdLimit_ = std::make_unique<ProcessDeadline>(
      kProbeHoldLimit, kToolNoPrinter,
      "fiscal-printer: " +
          Format(Tr("the printer on {0} did not finish answering within {1} s: gave up, so that a receipt can be "
                    "printed"),
                 {portName_, std::to_string(kProbeHoldLimit.count())}) +
          "\n",
      lastWords_);
  // Until here the turn belongs to this function alone, so each refusal above destroys it on
  // return.
  turn_ = std::move(turn);
  return std::nullopt;
}

std::optional<LibraryFailure> PrinterSession::Open() {
  if (std::optional<LibraryFailure> refused = TakeTurn()) return refused;
  turn_->AdmitRuns();
  SetTimeoutHandler();
  // Cleared before the command so that an earlier timeout is not charged to this one.
  TimeoutAbort = false;
  const int32_t code = MyPortOpen(portName_, kBaudRate);
  // Follows the code alone: a port that opened after a timeout is reported as a failure, yet the
  // destructor still closes it.
  open_ = code == 0;
  if (open_) MySetErrorMode(kErrorMode);
  return FailureOf("Port_Open", code);
}

std::optional<LibraryFailure> PrinterSession::ReadPrinterStatus(PrinterStatusBytes& bytes) {
  TimeoutAbort = false;
  return FailureOf("GetStatus_Printer", MyPrinterStatus(bytes));
}

std::optional<LibraryFailure> PrinterSession::ReadCashRegisterStatus(CashRegisterStatusBytes& bytes) {
  TimeoutAbort = false;
  return FailureOf("GetStatus_CashRegister", MyCashRegisterStatus(bytes));
}

std::optional<LibraryFailure> PrinterSession::ReadRates(std::array<std::string, 7>& rates) {
  TimeoutAbort = false;
  // The name only labels a failure, and follows the command set in use.
  return FailureOf(NewHomologation ? "LBFSTRQ" : "O_LBFSTRQ", MyReadRates(rates));
}

// Gives 0 when the request leaves the number untouched; no failure is reported.
unsigned char PrinterSession::ReadLastError() {
  unsigned char number = 0;
  MyErrorNumber(number);
  return number;
}

// Reports only how the command itself ended. A caller that must know whether the receipt is closed
// has to read the status again.
std::optional<LibraryFailure> PrinterSession::CancelReceipt() {
  TimeoutAbort = false;
  if (NewHomologation) return FailureOf("LBTREXITCAN", MyTransCancel("", ""));
  return FailureOf("LBTREXIT_A", MyTransExit_A(0, "0"));
}
