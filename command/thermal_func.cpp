#include "command/thermal_func.h"

#include <algorithm>
#include <span>

#include "command/thermal_service_library.h"
#include "jobfile/job_file.h"
#include "platform/cp1250.h"
#include "platform/file_system.h"
#include "platform/number_text.h"

namespace {

// The library takes single-byte text, so the prefixes with Polish letters are converted from UTF-8
// once, at start-up.
const std::string kErrorModeFailed = Cp1250FromUtf8("Błąd ustawienia trybu komunikowania: ");
const std::string kExitFailed = Cp1250FromUtf8("Błąd podczas zakończenia transakcji: ");
const std::string kEndLinePrefix = Cp1250FromUtf8("(NH) Zakończenie transakcji: ");
const std::string kCancelLinePrefix = Cp1250FromUtf8("(NH) Odwołanie transakcji: ");
const std::string kExitLinePrefix = Cp1250FromUtf8("(MyTransExit_A)Zakończenie transakcji: ");

constexpr const char* kLogFileName = "drv.log";

// A std::string must not be built from a null pointer, so a rate slot without a text becomes an
// empty string.
std::string TextOrEmpty(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Works on its by-value copy, so the caller's text keeps its comma. Only the first one changes:
// "12,50,1" becomes "12.50,1".
std::string WithFirstCommaAsPoint(std::string amount) {
  const auto comma = amount.find(',');
  if (comma != std::string::npos) amount[comma] = '.';
  return amount;
}

// The log line of a rate query: the prefix, then the rate texts separated by "*".
std::string RatesLine(const std::string& prefix, std::span<const std::string> texts) {
  std::string line = prefix;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The separator is written even beside an empty text, so each slot keeps its place: "A", ""
    // and "B" give "A**B".
    if (i > 0) line += '*';
    line += texts[i];
  }
  return line;
}

}  // namespace

void MyLog(TextFile& file, const std::string& text) {
  if (!LogEnabled) return;
  file.WriteLine(text);
}

void MyArchiveLog(TextFile& file, const std::string& identifier, const std::string& directory) {
  if (!LogEnabled) return;
  file.Close();
  // The identifier is Windows-1250 bytes of the job file: the archive is the file that the system's ANSI functions
  // name by them, as it always was.
  const std::string target = NativeFileName(LocalPath(ArchivePath(directory, identifier)));
  // The archive is never opened, only deleted and moved into place, so nothing standing there can hold the
  // run up. The move's result is not looked at: when it fails, drv.log simply stays in the working directory.
  if (FileExists(target) && !RemoveFile(target)) return;
  RenameFile(kLogFileName, target);
}

int MyPortOpen(const std::string& portName, int32_t baudRate) { return Port_Open(portName.c_str(), baudRate); }

int MyPortClose() { return Port_Close(); }

int MySetErrorMode(unsigned char mode) {
  const int status = LBSERM(mode);
  if (status != 0) MyErrorMessage(kErrorModeFailed, status);
  return status;
}

void MyErrorMessage(const std::string& text, int32_t code) {
  if (ShowErrorNotices) ErrorMessage(text.c_str(), code);
}

int MyErrorNumber(unsigned char& errorNumber) { return LBERNRQ(&errorNumber); }

int MyPrinterStatus(std::array<unsigned char, 3>& status) {
  // The library fills a zeroed local block, so after a call that wrote nothing the caller gets
  // zeros and not its earlier bytes.
  std::array<unsigned char, 3> block{};
  const int result = GetStatus_Printer(block.data());
  status = block;
  return result;
}

int MyCashRegisterStatus(std::array<unsigned char, 4>& status) {
  std::array<unsigned char, 4> block{};
  const int result = GetStatus_CashRegister(block.data());
  status = block;
  return result;
}

int MyReadRates(std::array<std::string, 7>& rates) {
  if (NewHomologation) {
    // Zeroing clears the reserved byte that must be 0 before the query and makes unfilled text
    // pointers null, which TextOrEmpty can handle.
    TFiscalStatus record{};
    const int status = LBFSTRQ(&record);
    if (status != 0) return status;
    // Collected apart from rates, so if the first log line cannot be written, the error is raised
    // before the caller's texts change.
    std::array<std::string, 7> received;
    for (size_t i = 0; i < received.size(); ++i) received[i] = TextOrEmpty(record.RateText[i]);
    // The line is written twice on purpose, as the record's texts and as copied: the logs that hosts
    // archive and compare have always carried both.
    MyLog(RunLog, RatesLine("(NH) Odczyt stawek: ", received));
    rates = received;
    MyLog(RunLog, RatesLine("(NH) Odczyt stawek: ", rates));
    return status;
  }
  TOldFiscalStatus record{};
  unsigned char count = 0;
  const int status = O_LBFSTRQ(&count, &record);
  if (status != 0) return status;
  // The record has six slots, so a reported count of 9 still stops at the sixth. With a count of
  // 3, slots 0 to 2 are replaced and the others keep the caller's texts.
  for (size_t k = 0; k < 6; ++k) {
    if (count > k) rates[k] = TextOrEmpty(record.RateText[k]);
  }
  // All six slots are logged whatever the count, so slots that were not reported show the texts
  // the caller passed in.
  MyLog(RunLog, RatesLine("(SH) Odczyt stawek: ", std::span(rates).first(6)));
  return status;
}

int MyStatusRequest() {
  if (NewHomologation) {
    TFiscalStatus record{};
    return LBFSTRQ(&record);
  }
  TOldFiscalStatus record{};
  unsigned char count = 0;
  return O_LBFSTRQ(&count, &record);
}

int MyTransHeader(unsigned char header) { return LBTRSHDR(header); }

// Names of 40 bytes or fewer, the empty one included, come back whole; a 41-byte name loses its
// last byte.
std::string SentName(const std::string& name) { return name.substr(0, 40); }

TTransLine LineRecordOf(unsigned char lineNumber, const std::string& sentName, const std::string& quantity,
                        const std::string& price, const std::string& value, char vatLetter) {
  // Static because the returned record points at this text; a plain local would be gone before the
  // library reads it.
  static const std::string kZeroAmount = "0.00";
  TTransLine line{};
  line.LineNumber = lineNumber;
  line.Name = sentName.c_str();
  line.Quantity = quantity.c_str();
  line.VatLetter = static_cast<unsigned char>(vatLetter);
  line.Price = price.c_str();
  line.Value = value.c_str();
  line.ZeroAmount = kZeroAmount.c_str();
  return line;
}

int MyTransLine(unsigned char lineNumber, const std::string& name, const std::string& quantity,
                const std::string& price, const std::string& value, char vatLetter) {
  // Kept in a named local because the record points into it until the library call returns.
  const std::string shortName = SentName(name);
  TTransLine line =
      LineRecordOf(lineNumber, shortName, quantity, price, value, vatLetter);  // the library takes it non-const
  // One line per position: built in one buffer, as a receipt may have thousands of them.
  std::string logLine(NewHomologation ? "(NH) Linia paragonu: " : "(SH) Linia paragonu: ");
  logLine.reserve(logLine.size() + 8 + name.size() + quantity.size() + price.size() + value.size());
  // The line number is one byte, at most 255, so three columns are enough: 7 is written as two
  // spaces and "7".
  logLine.append(RightAligned(lineNumber, 3)).append(1, '*').append(name).append(1, '*').append(quantity);
  logLine.append(1, '*').append(price).append(1, '*').append(value).append(1, '*').append(1, vatLetter);
  MyLog(RunLog, logLine);
  return NewHomologation ? LBTRSLN(&line) : O_LBTRSLN(&line);
}

std::string SentAmount(const std::string& amount) { return WithFirstCommaAsPoint(amount); }

int MyTransEnd(const std::string& firstText, const std::string& secondText, const std::string& receiptId, double number,
               const std::string& amount, const std::string& secondAmount) {
  static const char kZero[] = "0";
  // Each value pointer in the record gets a block of its own, so a write through one of them could
  // not alter the others.
  std::array<TTransValue, 5> values{};
  for (TTransValue& v : values) v = TTransValue{0, kZero};
  unsigned char zeroByte = 0;
  // Only the first amount is converted; secondAmount goes to the printer and the log as given,
  // comma included.
  const std::string endAmount = SentAmount(amount);
  // One converted text serves both number fields; like endAmount it must live until LBTRXEND1
  // returns.
  const std::string numberText = WithFirstCommaAsPoint(FloatToText(number));

  TTransEnd end{};
  end.Flag = 1;
  end.ZeroByte = &zeroByte;
  end.SecondText = secondText.c_str();
  end.FirstText = firstText.c_str();
  end.ReceiptId = receiptId.c_str();
  end.ValueA = &values[0];
  end.ValueB = &values[1];
  end.Amount = endAmount.c_str();
  end.SecondAmount = secondAmount.c_str();
  end.NumberText = numberText.c_str();
  end.NumberTextAgain = numberText.c_str();
  end.ValueC = &values[2];
  end.ZeroText = kZero;
  end.ValueD = &values[3];
  end.ValueE = &values[4];
  MyLog(RunLog, kEndLinePrefix + firstText + "*" + secondText + "*" + receiptId + "*" + endAmount + "*" + secondAmount);
  return LBTRXEND1(&end);
}

int MyTransCancel(const std::string& firstText, const std::string& secondText) {
  MyLog(RunLog, kCancelLinePrefix + firstText + "*" + secondText);
  return LBTREXITCAN(firstText.c_str(), secondText.c_str());
}

int MyTransExit_A(unsigned char mode, const std::string& amount) {
  const std::string exitAmount = SentAmount(amount);
  TTransExit exit{};
  exit.Mode = mode;
  exit.Code = "101";
  exit.ZeroAmount = "0.00";
  exit.Amount = exitAmount.c_str();
  // Written before the call, so the line records an attempt: it stays in the log even when the
  // printer refuses the exit.
  MyLog(RunLog, kExitLinePrefix + RightAligned(mode, 3) + "*" + exitAmount);
  const int status = LBTREXIT_A(&exit);
  if (status != 0) MyErrorMessage(kExitFailed, status);
  return status;
}
