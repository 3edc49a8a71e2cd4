// Traps in the job file's sections and keys: sections and keys the reader ignores as repeated, keys and sections
// the driver never reads, positions the driver never sends, and positions printed in another order than their
// numbers say.
#ifndef JOBCHECK_SECTION_FINDINGS_H
#define JOBCHECK_SECTION_FINDINGS_H

#include <string>
#include <vector>

#include "jobcheck/job_report.h"
#include "jobfile/receipt_plan.h"
#include "platform/ini_document.h"

// The sections that count, in file order: the first of each name, spelled as the section list keeps it.
std::vector<std::string> CountingSections(const IniReader& job);

// Each section after the first of its name (names compared without regard to letter case): an error.
void FindRepeatedSections(const IniReader& job, std::vector<Finding>& findings);

// Each key after the first of its name in the first section of a name: an error when its own value differs from
// the first one's, a warning when it is the same.
void FindRepeatedKeys(const IniDocument& job, std::vector<Finding>& findings);

// The section that ends the list of positions, the positions it hides, and sections named like positions
// in other letter case: errors, as the driver sends none of them.
void FindUnsentPositions(const IniReader& job, const ReceiptPlan& plan, std::vector<Finding>& findings);

// Each key that the driver never reads: in a printed position any but VAT, DESCR, PRICE, QUANT and VALUE and the
// host's own PTU and INDEX; in HEADER, FOOTER and DRIVER TEST any but the driver's; and once each section that the
// driver reads nothing of, with its keys (warnings). Sections that are findings of their own (named like positions
// but not printed, or ending their list) and repeated keys and sections are left to those findings.
void FindUnreadKeys(const IniDocument& job, const ReceiptPlan& plan, std::vector<Finding>& findings);

// A warning when the positions' numbers (the digits after "POSITION") are not in ascending order on paper.
void FindOrderTrap(const ReceiptPlan& plan, std::vector<Finding>& findings);

#endif  // JOBCHECK_SECTION_FINDINGS_H
