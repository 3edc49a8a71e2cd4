#include "jobfile/receipt_plan.h"

#include "jobfile/job_file.h"
#include "jobfile/mazovia.h"
#include "platform/sorted_text_list.h"

namespace {
const std::string kPositionPrefix = "POSITION";
}  // namespace

ReceiptPlan PlanReceipt(const IniReader& job) {
  SortedTextList sections;
  for (const std::string& name : job.ReadSectionNames()) sections.Add(name);

  ReceiptPlan plan;
  plan.NamesConverted = job.ReadValue("HEADER", "STANDARD", "") != "MAZOVIA";
  unsigned char lineNumber = 0;  // eight bits wide: the 256th line is number 0
  std::vector<std::string> pairs;
  // Positions are taken from where "POSITION" sorts, for as long as the names begin with it exactly.
  for (const std::string& section : sections.From(kPositionPrefix)) {
    if (!plan.EndedBy.empty()) {
      if (section.starts_with(kPositionPrefix)) plan.Hidden.push_back(section);
      continue;
    }
    if (!section.starts_with(kPositionPrefix)) {
      plan.EndedBy = section;
      continue;
    }
    ReadSectionPairs(job, section, pairs);
    const std::string descr = ValueOf(pairs, "DESCR");
    plan.Lines.push_back({.Section = section,
                          .Number = ++lineNumber,
                          .Vat = ValueOf(pairs, "VAT"),
                          .Descr = plan.NamesConverted ? ToMazovia(descr) : descr,
                          .Quant = ValueOf(pairs, "QUANT"),
                          .Price = TrimAmount(ValueOf(pairs, "PRICE")),
                          .Value = TrimAmount(ValueOf(pairs, "VALUE"))});
  }
  return plan;
}
