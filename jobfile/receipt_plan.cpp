/*
 * Turns a job file's sections into the receipt lines to send. The section names go through a
 * sorted list, and each one from the position prefix onwards becomes a numbered line until a name
 * without the exact prefix sets EndedBy. After that no line is added.
 */
#include "jobfile/receipt_plan.h"

#include "jobfile/job_file.h"
#include "jobfile/job_keys.h"
#include "jobfile/mazovia.h"
#include "platform/sorted_text_list.h"

ReceiptPlan PlanReceipt(const IniReader& job) {
  SortedTextList sections;
  for (const std::string& name : job.ReadSectionNames()) sections.Add(name);

  ReceiptPlan plan;
  // A missing STANDARD reads as empty and so means conversion, as does any spelling other than
  // exactly "MAZOVIA".
  plan.NamesConverted = job.ReadValue(kStandardKey.Section, kStandardKey.Name, "") != "MAZOVIA";
  unsigned char lineNumber = 0;  // eight bits wide: the 256th line is number 0
  std::vector<std::string> pairs;
  // Positions are taken from where "POSITION" sorts, for as long as the names begin with it exactly.
  for (const std::string& section : sections.From(kPositionPrefix)) {
    // The walk goes on after the end only to collect the positions that will not be sent.
    if (!plan.EndedBy.empty()) {
      if (section.starts_with(kPositionPrefix)) plan.Hidden.push_back(section);
      continue;
    }
    if (!section.starts_with(kPositionPrefix)) {
      plan.EndedBy = section;
      continue;
    }
    ReadSectionPairs(job, section, pairs);
    const std::string descr = ValueOf(pairs, kDescrKey.Name);
    plan.Lines.push_back({.Section = section,
                          .Number = ++lineNumber,
                          .Vat = ValueOf(pairs, kVatKey.Name),
                          .Descr = plan.NamesConverted ? ToMazovia(descr) : descr,
                          .Quant = ValueOf(pairs, kQuantKey.Name),
                          .Price = TrimAmount(ValueOf(pairs, kPriceKey.Name)),
                          .Value = TrimAmount(ValueOf(pairs, kValueKey.Name))});
  }
  return plan;
}
