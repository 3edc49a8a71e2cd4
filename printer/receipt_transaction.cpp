// The receipt transaction: header, one line per position section, end or cancel.
#include "command/thermal_func.h"
#include "jobfile/job_file.h"
#include "jobfile/receipt_plan.h"
#include "printer/dru_fisk.h"

namespace {

constexpr int32_t kPrinterRefused = -25;  // the printer signalled that it did not carry the command out
constexpr int32_t kUnknownCommand = -27;  // the printer did not recognise the command

// Codes with which the library never sent the command: port parameters (-9), port not open (-10), no frame (-29),
// -60 and the parameter errors below it.
bool NeverSent(int32_t code) { return code == -9 || code == -10 || code == -29 || code <= -60; }

// Codes with which a header cannot have opened the receipt: never sent, refused, or not known to the printer. Any
// other failure may have come after the printer opened the receipt.
bool HeaderNeverExecuted(int32_t code) { return NeverSent(code) || code == kPrinterRefused || code == kUnknownCommand; }

}  // namespace

void TDruFisk::BeginReceipt() {
  StepCause.reset();
  // Once the header is out the receipt may be open on the printer: the host must know that, and on which printer,
  // before it happens.
  ReceiptPort = PortName;
  SetReceipt(TReceiptState::Unknown);
  LastResult = MyTransHeader(0);
  if (LastResult != 0 && !TimeoutAbort && HeaderNeverExecuted(LastResult)) SetReceipt(TReceiptState::NotPrinted);
}

void TDruFisk::PrintLines() {
  if (LastResult != 0) return;
  // Reading the job file has no effect of its own, so the whole plan is read first and then sent.
  const ReceiptPlan plan = PlanReceipt(*ParagonIni);
  for (const PlannedLine& line : plan.Lines) {
    DecodeRate(line.Vat);
    LastResult = MyTransLine(line.Number, line.Descr, line.Quant, line.Price, line.Value, RateLetter);
    if (LastResult != 0) break;
  }
}

void TDruFisk::EndReceipt() {
  const std::string total = ReadTotal(*ParagonIni);
  // Only the end can register the receipt: whoever settles an UNKNOWN receipt must know whether it went out.
  MarkEndSent();
  if (NewHomologation) {
    LastResult = MyTransEnd("", "", ReceiptId, 0, total, total);
  } else {
    LastResult = MyTransExit_A(1, total);
  }
  EndResult = LastResult;
  // After a timeout the command's own answer is not relied on.
  if (LastResult == 0 && !TimeoutAbort) SetReceipt(TReceiptState::Printed);
}

bool TDruFisk::EndNotCarriedOut() const {
  if (!EndResult) return false;
  const int32_t code = *EndResult;
  return NeverSent(code) || code == kUnknownCommand || (code == kPrinterRefused && EndErrorNumber.value_or(0) != 0);
}

void TDruFisk::CancelReceipt() {
  const int result = NewHomologation ? MyTransCancel("", "") : MyTransExit_A(0, "0");
  if (result == 0 && !TimeoutAbort && (!EndSent || EndNotCarriedOut())) SetReceipt(TReceiptState::NotPrinted);
}
