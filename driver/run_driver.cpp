#include "driver/run_driver.h"

#include <memory>

#include "command/thermal_func.h"
#include "driver/log_setup.h"
#include "platform/command_line.h"
#include "platform/cp1250.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/person_output.h"
#include "platform/platform_error.h"
#include "platform/printer_turn.h"
#include "printer/dru_fisk.h"

namespace {

constexpr int32_t kBaudRate = 9600;

struct Run {
  explicit Run(RunTurn& runTurn) : turn(runTurn) {}
  RunTurn& turn;
  std::unique_ptr<TDruThermal> printer;
  bool portOpen = false;
};

// The port the command line names: "COM" followed by the first argument, COM1 without one.
std::string PortName() { return "COM" + (ParamCount() >= 1 ? ParamStr(1) : std::string("1")); }

// A run that has not its whole turn says so, in the run log and on standard error: either probes of fiscal-printer
// may ask the printer during this receipt, or the run does not wait for them. Nothing else of the run changes.
void TellTurnProblem(const RunTurn& turn) {
  const TurnProblem& problem = turn.Problem();
  if (problem.None()) return;
  const std::string detail = TurnProblemText(problem, Reader::Program);
  MyLog(RunLog, Cp1250FromUtf8(turn.Announced() ? "Sterownik nie czeka na fiscal-printer: "
                                                : "fiscal-printer może pytać drukarkę w czasie tego paragonu: ") +
                    Cp1250FromUtf8(detail));
  const std::string why = TurnProblemText(problem);
  PersonErr() << "fiscal-driver: "
              << (turn.Announced() ? Format(Tr("the run does not wait for fiscal-printer: {0}"), {why})
                                   : Format(Tr("fiscal-printer may ask the printer during this receipt: {0}"), {why}))
              << std::endl;
}

// The steps of one receipt; each transaction step runs only while no step has failed.
void CarryOut(Run& run) {
  bool stepOk = true;
  ResetRunState();  // also: no timeout before the fiscal printer object exists
  const int argumentCount = ParamCount();
  if (argumentCount >= 2 && SelectsOldHomologation(ParamStr(2))) NewHomologation = false;
  SetUpRunLog();
  TellTurnProblem(run.turn);

  run.printer = std::make_unique<TDruThermal>();
  TDruThermal& printer = *run.printer;
  SetTimeoutHandler();
  const std::string portName = PortName();
  // A probe of the printer tool may be asking the printer right now: it lets go within kProbeHoldLimit. Should it
  // not, the port is opened all the same, as it always was.
  run.turn.WaitForProbe();
  printer.OpenPort(portName, kBaudRate);
  run.portOpen = printer.LastResult == 0;
  stepOk = !printer.CheckError();
  if (stepOk) {
    printer.CheckDevice();
    MyLog(RunLog, "Otwierany port: " + portName + " Powodzenie");
  } else {
    MyLog(RunLog, "Otwierany port: " + portName + Cp1250FromUtf8(" Błąd"));
  }
  if (stepOk) stepOk = !printer.CheckError();

  if (printer.DeviceState == 0) {
    if (stepOk) {
      // A failed rate query has been reported already; the receipt must not go on without the rates.
      const bool ratesRead = printer.ReadRates();
      stepOk = !printer.CheckError() && ratesRead;
    }
    if (stepOk) {
      printer.BeginReceipt();
      stepOk = !printer.CheckError();
    }
    if (stepOk) {
      printer.PrintLines();
      stepOk = !printer.CheckError();
    }
    if (stepOk) {
      printer.EndReceipt();
      stepOk = !printer.CheckError();
    }
    if (!stepOk && !TimeoutAbort) printer.CancelReceipt();
  }
  if (stepOk) printer.ReportStatus();
  run.portOpen = false;
  printer.ClosePort();
  MyLog(RunLog, "Koniec paragonu");
  MyArchiveLog(RunLog, printer.ReceiptId, ".\\PARAGONY\\LOG");
  run.printer.reset();
}

// A run broken off by a file error. A registered receipt is reported as registered once more (the failed write may
// have been the one that said so), and nothing is sent after it; otherwise the status names the failed file and
// never shows an earlier outcome, and an open transaction is cancelled (not after a timeout). An open port is closed.
void FinishBrokenRun(Run& run, const FileError& error) {
  LogEnabled = false;  // the log may be what failed; nothing more goes into it
  TDruThermal* printer = run.printer.get();
  const TReceiptState receipt = printer != nullptr ? printer->Receipt : TReceiptState::NotPrinted;
  try {
    if (printer == nullptr) {
      TStatusIni status;
      const TParagonIni paragon;
      WriteFileFailureReport(status, paragon, error.FileName(), {receipt, TReceiptCause::File, false, ""}, false);
    } else if (receipt == TReceiptState::Printed) {
      printer->ReportRegisteredReceipt();
    } else {
      printer->ReportFileFailure(error.FileName());
    }
  } catch (const FileError&) {
    // The status file itself cannot be written; the message of the first error is still shown.
  }
  try {
    if (run.portOpen && receipt == TReceiptState::Unknown && !TimeoutAbort) printer->CancelReceipt();
  } catch (const FileError&) {
    // As above: the cancel was sent; only its outcome could not be written.
  }
  if (run.portOpen) MyPortClose();
}

}  // namespace

bool SelectsOldHomologation(const std::string& argument) {
  return !argument.empty() && std::string("sS").find(argument) != std::string::npos;
}

void RunDriver() {
  // One run per working directory: a second one touches no file and sends nothing to the printer.
  const ExclusiveFileLock lock(LocalPath(".\\DRIVER.LCK"));
  // From here to the end, probes of the printer tool find the printer busy and leave the port alone.
  RunTurn turn(PortName(), kRunWaitLimit);
  Run run(turn);
  try {
    CarryOut(run);
  } catch (const FileError& error) {
    FinishBrokenRun(run, error);
    throw;
  }
}
