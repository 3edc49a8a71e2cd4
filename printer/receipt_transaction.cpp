// The receipt transaction: header, one line per position section, end or cancel.
#include <vector>

#include "command/thermal_func.h"
#include "jobfile/job_file.h"
#include "jobfile/mazovia.h"
#include "platform/sorted_text_list.h"
#include "printer/dru_fisk.h"

namespace {
const std::string kPositionPrefix = "POSITION";
}  // namespace

void TDruFisk::BeginReceipt() {
  // Once the header is out the receipt may be open on the printer: the host must know that before it happens.
  WriteReceiptState(*StatusIni, TReceiptState::Unknown);
  Receipt = TReceiptState::Unknown;
  LastResult = MyTransHeader(0);
  if (LastResult != 0 && !TimeoutAbort) SetReceipt(TReceiptState::NotPrinted);
}

void TDruFisk::PrintLines() {
  if (LastResult != 0) return;
  const std::string standard = ParagonIni->ReadValue("HEADER", "STANDARD", "");
  SortedTextList sections;
  for (const std::string& name : ParagonIni->ReadSectionNames()) sections.Add(name);

  unsigned char lineNumber = 0;  // eight bits wide: the 256th line is number 0
  std::vector<std::string> pairs;
  // Positions are taken from where "POSITION" sorts, for as long as the names begin with it exactly.
  for (const std::string& section : sections.From(kPositionPrefix)) {
    if (!section.starts_with(kPositionPrefix)) break;
    ++lineNumber;
    ReadSectionPairs(*ParagonIni, section, pairs);

    DecodeRate(ValueOf(pairs, "VAT"));
    const std::string descr = ValueOf(pairs, "DESCR");
    LineDescr = standard == "MAZOVIA" ? descr : ToMazovia(descr);
    LinePrice = TrimAmount(ValueOf(pairs, "PRICE"));
    LineQuant = ValueOf(pairs, "QUANT");
    LineValue = TrimAmount(ValueOf(pairs, "VALUE"));
    LastResult = MyTransLine(lineNumber, LineDescr, LineQuant, LinePrice, LineValue, RateLetter);
    if (LastResult != 0) break;
  }
}

void TDruFisk::EndReceipt() {
  const std::string total = TrimAmount(ParagonIni->ReadValue("FOOTER", "TOTAL", "0"));
  if (NewHomologation) {
    LastResult = MyTransEnd("", "", ReceiptId, 0, total, total);
  } else {
    LastResult = MyTransExit_A(1, total);
  }
  // After a timeout the command's own answer is not relied on.
  if (LastResult == 0 && !TimeoutAbort) SetReceipt(TReceiptState::Printed);
}

void TDruFisk::CancelReceipt() {
  const int result = NewHomologation ? MyTransCancel("", "") : MyTransExit_A(0, "0");
  if (result == 0 && !TimeoutAbort) SetReceipt(TReceiptState::NotPrinted);
}
