#include "driver/run_driver.h"

#include <memory>

#include "command/thermal_func.h"
#include "driver/log_setup.h"
#include "platform/command_line.h"
#include "platform/cp1250.h"
#include "platform/platform_error.h"
#include "printer/dru_fisk.h"

namespace {

constexpr int32_t kBaudRate = 9600;

struct Run {
  std::unique_ptr<TDruThermal> printer;
  bool portOpen = false;
};

// The steps of one receipt; each transaction step runs only while no step has failed.
void CarryOut(Run& run) {
  bool stepOk = true;
  LogEnabled = false;
  NewHomologation = true;
  const int argumentCount = ParamCount();
  if (argumentCount >= 2 && SelectsOldHomologation(ParamStr(2))) NewHomologation = false;
  const std::string portText = argumentCount >= 1 ? ParamStr(1) : "1";
  SetUpRunLog();
  TimeoutAbort = false;

  run.printer = std::make_unique<TDruThermal>();
  TDruThermal& printer = *run.printer;
  SetTimeoutHandler();
  const std::string portName = "COM" + portText;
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

// A run broken off by a file error must not leave an earlier run's outcome in the status file.
void ReportBrokenRun(Run& run, const FileError& error) {
  try {
    TStatusIni status;
    const TParagonIni paragon;
    WriteFileFailureReport(status, paragon, error.FileName());
  } catch (const FileError&) {
    // The status file itself cannot be written; the message of the first error is still shown.
  }
  if (run.portOpen) MyPortClose();
}

}  // namespace

bool SelectsOldHomologation(const std::string& argument) {
  return !argument.empty() && std::string("sS").find(argument) != std::string::npos;
}

void RunDriver() {
  Run run;
  try {
    CarryOut(run);
  } catch (const FileError& error) {
    ReportBrokenRun(run, error);
    throw;
  }
}
