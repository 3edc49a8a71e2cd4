/*
 * Gathers what the files of a working directory still tell about a receipt of unknown outcome, and
 * turns it into instructions for a person. DescribeReceiptToFind first decides whether the job
 * file still belongs to the receipt named in the status file, and fills in the details only then.
 * WriteWhatToLookFor relies on that flag to choose between printing the details and pointing to
 * the host's record.
 */
#include "printertool/paper_search.h"

#include "command/thermal_func.h"
#include "jobfile/job_file.h"
#include "jobfile/receipt_plan.h"
#include "platform/cp1250.h"
#include "platform/file_system.h"
#include "status/status_keys.h"

namespace {

std::string JobCode(const IniReader& job) { return job.ReadValue("DRIVER TEST", "CODE", ""); }

}  // namespace

// The two files are looked up relative to the current directory, so it must be the one that status
// and job were read from.
ReceiptToFind DescribeReceiptToFind(const IniReader& status, const IniReader& job) {
  ReceiptToFind receipt;
  receipt.Code = status.ReadValue(kCodeKey.Section, kCodeKey.Name, "");
  receipt.LastStatusWrite = LocalModificationTime(LocalPath(".\\STATUS.INI"));
  // Two missing codes compare equal, "" to "", so a job file without a CODE is accepted for a
  // status without one; the written text then warns about it. The file check comes first because
  // an absent job file would pass that comparison as well.
  receipt.JobFileIsThisReceipts = IsRegularFile(LocalPath(".\\PARAGON.INI")) && JobCode(job) == receipt.Code;
  // The remaining fields keep their defaults here, so that another receipt's total or lines are
  // not taken for this one's. The time of the status file is already set and gets printed in both
  // cases.
  if (!receipt.JobFileIsThisReceipts) return receipt;
  receipt.Identifier = ReadReceiptId(job);
  receipt.Total = SentAmount(ReadTotal(job));
  receipt.Lines = PlanReceipt(job).Lines.size();
  receipt.JobWritten = LocalModificationTime(LocalPath(".\\PARAGON.INI"));
  return receipt;
}

void WriteWhatToLookFor(const ReceiptToFind& receipt, bool oldCommandSet, const std::string& resolveCommand,
                        std::ostream& out) {
  out << "A person settles it: look on the printer's paper for THIS receipt, not simply the last one there.\n";
  if (receipt.JobFileIsThisReceipts) {
    // Tested before the identifier itself, since COMMENT 1 may hold one that the old command set
    // does not print.
    if (oldCommandSet) {
      out << "  identifier: none (the old command set prints none): tell it by its total, its lines and its time\n";
    } else if (receipt.Identifier.empty()) {
      out << "  identifier: none (COMMENT 1 has no characters 8 to 22): tell it by its total, its lines and its time\n";
    } else {
      out << "  identifier: " << Utf8FromCp1250(receipt.Identifier) << " (printed with the receipt's end)\n";
    }
    out << "  total: " << Utf8FromCp1250(receipt.Total) << "\n  lines: " << receipt.Lines << '\n';
    if (receipt.JobWritten) out << "  job file written: " << *receipt.JobWritten << '\n';
    if (receipt.Code.empty()) out << "  (the receipt has no CODE: make sure PARAGON.INI is still this receipt's)\n";
  } else {
    out << "  PARAGON.INI is no longer this receipt's (CODE=" << Utf8FromCp1250(receipt.Code)
        << "): take its identifier, total and lines from the host's record of that receipt\n";
  }
  if (receipt.LastStatusWrite) out << "  end sent: at about " << *receipt.LastStatusWrite << '\n';
  out << "Found, printed to its end with this total: it is registered; record that with\n"
      << "  " << resolveCommand << " --printed\n"
      << "Not on the paper, or there only without its total or marked as cancelled: it is not registered; record\n"
      << "that with\n"
      << "  " << resolveCommand << " --not-printed\n"
      << "In doubt (the paper was torn off, several receipts match): ask whoever can read the printer's copy of its\n"
      << "receipts before deciding, and never send this receipt again until then. Settle it before the next receipt\n"
      << "is sent from this directory: the next run replaces STATUS.INI.\n";
}
