/*
 * Builds the job files the tests feed the driver and the exact status texts they compare with what
 * it wrote. Status, LaterStatus and UnfinishedStatus each write a driver section and append
 * ReceiptSection, with CrLf ending the lines of both. The order of keys is part of the
 * expectation, since the result is one text. Entries and AnyCallStartsWith look at the journal of
 * calls instead.
 */
#include "tests/expected_files.h"

#include <cstdio>
#include <filesystem>

#include "status/status_keys.h"
#include "tests/test_support.h"
#include "virtual_printer/journal_format.h"

const std::string kRates = "rates 22.00 07.00 00.00 **.** **.** **.** **.**\n";

// The last line gets its CR LF too, so sections can be joined without a separator.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

const ExpectedReceipt kNotPrinted{"NOT PRINTED", false, ""};
const ExpectedReceipt kUnknown{"UNKNOWN", false, "COM1"};
const ExpectedReceipt kPrinted{"PRINTED", true, "COM1"};

// "KEY=value" of a status file key.
std::string Line(StatusKey key, const std::string& value) { return std::string(key.Name) + "=" + value; }

// PORT and COMMAND SET come as a pair: with an empty Port, as in kNotPrinted, both are left out
// and OldSet has no effect.
std::string ReceiptSection(const ExpectedReceipt& receipt, const std::string& cause) {
  std::vector<std::string> lines{std::string("[") + kReceiptSection + "]", Line(kStateKey, receipt.State),
                                 Line(kCauseKey, cause), Line(kEndKey, receipt.EndSent ? "SENT" : "NOT SENT")};
  if (!receipt.Port.empty()) {
    lines.push_back(Line(kPortKey, receipt.Port));
    lines.push_back(Line(kCommandSetKey, receipt.OldSet ? "OLD" : "NEW"));
  }
  return CrLf(lines);
}

// Changes the first COMMAND SET=NEW line only; a status without one, such as that of a run that
// never reached the header, comes back unchanged.
std::string InOldSet(std::string status) {
  const std::string newSet = Line(kCommandSetKey, "NEW") + "\r\n";
  const std::size_t at = status.find(newSet);
  if (at != std::string::npos) status.replace(at, newSet.size(), Line(kCommandSetKey, "OLD") + "\r\n");
  return status;
}

const std::string kDriverStatusLine = std::string("[") + kDriverStatusSection + "]";

// INTERNAL ERROR stands before CODE here, and an empty internalError leaves its line out.
std::string Status(const ExpectedReceipt& receipt, const std::string& cause, const std::string& description, int error,
                   const std::string& internalError, const std::string& code) {
  std::vector<std::string> lines{kDriverStatusLine, Line(kVersionKey, kVersion),
                                 Line(kErrorDescriptionKey, description), Line(kErrorKey, std::to_string(error))};
  if (!internalError.empty()) lines.push_back(Line(kInternalErrorKey, internalError));
  lines.push_back(Line(kCodeKey, code));
  return CrLf(lines) + ReceiptSection(receipt, cause);
}

// Unlike Status, this puts INTERNAL ERROR after CODE, writes it even when empty, and fixes CODE at
// 17.
std::string LaterStatus(const ExpectedReceipt& receipt, const std::string& cause, const std::string& description,
                        int error, const std::string& internalError) {
  return CrLf({kDriverStatusLine, Line(kVersionKey, kVersion), Line(kErrorDescriptionKey, description),
               Line(kErrorKey, std::to_string(error)), Line(kCodeKey, "17"), Line(kInternalErrorKey, internalError)}) +
         ReceiptSection(receipt, cause);
}

// Cause, error number and description are fixed; only the receipt's outcome and the code vary.
std::string UnfinishedStatus(const ExpectedReceipt& receipt, const std::string& code) {
  return CrLf({kDriverStatusLine, Line(kVersionKey, kVersion),
               Line(kErrorDescriptionKey, W("Sterownik nie zakończył pracy")), Line(kErrorKey, "255"),
               Line(kCodeKey, code)}) +
         ReceiptSection(receipt, "UNFINISHED");
}

// Gives one entry per journal line, in the same order, so a position in the result is the position
// in the journal.
std::vector<std::string> Entries(const std::vector<std::string>& calls) {
  std::vector<std::string> names;
  names.reserve(calls.size());
  for (const auto& line : calls) {
    const std::optional<virtual_printer::JournalCall> call = virtual_printer::ParseJournalLine(line);
    names.push_back(call ? call->entry : line);  // a line that is no call shows whole where a name was expected
  }
  return names;
}

// The amounts agree: 4.500 x 2.000 = 9.000 and 3.20 x 1.250 = 4.00, which add up to the TOTAL of
// 13.000. Changing one means changing the others.
std::string WorkedExampleJob() {
  return W(
      "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n"
      "[POSITION01]\r\nVAT=22\r\nDESCR=Masło\r\nPRICE=4.500\r\nQUANT=2.000\r\nVALUE=9.000\r\n"
      "[POSITION02]\r\nVAT=7\r\nDESCR=Śliwki\r\nPRICE=3.20\r\nQUANT=1.250\r\nVALUE=4.00\r\n"
      "[FOOTER]\r\nTOTAL=13.000\r\n[DRIVER TEST]\r\nCODE=17\r\n");
}

// Each position is worth 1.00, so the total is the count itself: 3 positions give TOTAL=3.00.
std::string JobWithPositions(int count, const std::string& code) {
  std::string job = "[HEADER]\r\nCOMMENT 1=Paragon 000777\r\n";
  for (int i = 1; i <= count; ++i) {
    job += "[POSITION" + ZeroPadded(i, 5) + "]\r\n";
    job += "VAT=22\r\nDESCR=Item with a long description\r\nPRICE=1.00\r\nQUANT=1\r\nVALUE=1.00\r\n";
  }
  job += "[FOOTER]\r\nTOTAL=" + std::to_string(count) + ".00\r\n[DRIVER TEST]\r\nCODE=" + code + "\r\n";
  return job;
}

// Compares with the whole journal line, so a prefix may reach into the arguments; an empty journal
// gives false.
bool AnyCallStartsWith(const std::vector<std::string>& calls, const std::string& prefix) {
  for (const auto& call : calls) {
    if (call.starts_with(prefix)) return true;
  }
  return false;
}

// Runs before each test's body, which can still replace the job with another Put.
void DriverRunTest::SetUp() { fixture.Put("PARAGON.INI", WorkedExampleJob()); }

// Has to be called before the driver is started for that run to find the directory.
void DriverRunTest::EnableLog() const { std::filesystem::create_directory(fixture.File("PARAGONY")); }
