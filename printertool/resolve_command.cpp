#include "printertool/resolve_command.h"

#include <filesystem>
#include <system_error>

#include "platform/cp1250.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "printer/ini_files.h"
#include "printertool/printer_tool.h"
#include "printertool/receipt_clearing.h"
#include "status/status_keys.h"
#include "status/status_report.h"

namespace {

int Refuse(std::ostream& errors, int code, const std::string& problem) {
  errors << "fiscal-printer: " << problem << '\n';
  return code;
}

std::string Read(const TStatusIni& status, StatusKey key) { return status.ReadValue(key.Section, key.Name, ""); }

// resolve, in the receipt's working directory, holding its lock.
int ResolveHere(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors) {
  const std::string statusPath = LocalPath(".\\STATUS.INI");
  if (!IsRegularFile(statusPath) || IsLink(statusPath) || !ReadWholeFile(statusPath)) {
    return Refuse(errors, kToolWrongUse, "no readable STATUS.INI in " + options.directory);
  }
  TStatusIni status;
  const std::string state = Read(status, kStateKey);
  if (state.empty()) return Refuse(errors, kToolWrongUse, "STATUS.INI has no [RECEIPT] STATE");
  if (state != ReceiptStateText(TReceiptState::Unknown)) {
    out << "STATE=" << Utf8FromCp1250(state) << ": nothing to resolve\n";
    return kToolDone;
  }
  PrinterSession session(options.port, options.old);
  switch (ClearOpenReceipt(session, errors)) {
    case Clearing::NothingOpen:
      out << "no receipt is open on the printer: the end of the receipt may have reached it. STATE stays UNKNOWN: "
             "look at the last receipt on the paper (CODE="
          << Utf8FromCp1250(Read(status, kCodeKey)) << ")\n";
      return kToolNotDone;
    case Clearing::StillOpen:
      errors << "fiscal-printer: STATE stays UNKNOWN\n";
      return kToolNotDone;
    case Clearing::NoAnswer:
      errors << "fiscal-printer: STATE stays UNKNOWN\n";
      return kToolNoPrinter;
    case Clearing::Busy:
      return kToolPrinterBusy;
    case Clearing::Cancelled:
      break;
  }
  try {
    TIniFile::Update update(status);
    WriteReceiptState(status, TReceiptState::NotPrinted);
    update.Commit();
  } catch (const FileError& error) {
    return Refuse(errors, kToolWrongUse,
                  std::string("the open receipt was cancelled, but STATUS.INI still says UNKNOWN: ") + error.what());
  }
  out << "cancelled the receipt left open: it is not registered; STATUS.INI now says STATE=NOT PRINTED (safe to send "
         "again)\n";
  return kToolDone;
}

}  // namespace

int Resolve(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors) {
  std::error_code error;
  std::filesystem::current_path(options.directory, error);
  if (error) return Refuse(errors, kToolWrongUse, "cannot work in " + options.directory + ": " + error.message());
  try {
    // As a run takes it: while a run works in the directory, its outcome is not ours to touch.
    const ExclusiveFileLock lock(LocalPath(".\\DRIVER.LCK"));
    return ResolveHere(options, out, errors);
  } catch (const FileLockedError&) {
    return Refuse(errors, kToolDirectoryBusy,
                  "a run is working in " + options.directory + " (DRIVER.LCK is held): nothing asked, nothing changed");
  } catch (const FileError& failure) {
    return Refuse(errors, kToolWrongUse, failure.what());
  }
}
