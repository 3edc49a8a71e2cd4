// The receipt lines that a job file gives, in the order and with the texts that the driver sends them,
// planned from the job file before anything is sent (the run sends this plan; a job-file check shows it).
#ifndef JOBFILE_RECEIPT_PLAN_H
#define JOBFILE_RECEIPT_PLAN_H

#include <string>
#include <vector>

#include "platform/ini_reader.h"

struct PlannedLine {
  std::string Section;       // the position section, spelled as the section list keeps it
  unsigned char Number = 0;  // as sent: counted from 1 in sending order, after 255 comes 0
  std::string Vat;           // VAT as read; its rate letter depends on the printer's table
  std::string Descr;         // DESCR as sent: converted to Mazovia unless HEADER / STANDARD is "MAZOVIA"
  std::string Quant;         // QUANT as read
  std::string Price;         // PRICE after TrimAmount
  std::string Value;         // VALUE after TrimAmount
};

struct ReceiptPlan {
  std::vector<PlannedLine> Lines;
  bool NamesConverted = true;       // DESCR converted to Mazovia: HEADER / STANDARD is not "MAZOVIA"
  std::string EndedBy;              // the section that sorts among the positions without beginning with
                                    // "POSITION" exactly and so ends the list; empty when none does
  std::vector<std::string> Hidden;  // the position sections sorted after it, never sent
};

// The plan for the job file: its sections that begin with "POSITION", in sorted order (each name once).
ReceiptPlan PlanReceipt(const IniReader& job);

#endif  // JOBFILE_RECEIPT_PLAN_H
