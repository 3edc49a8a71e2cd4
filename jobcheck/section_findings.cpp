#include "jobcheck/section_findings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "jobcheck/finding_text.h"
#include "platform/cp1250.h"
#include "platform/name_compare.h"
#include "platform/sorted_text_list.h"

namespace {

const std::string kPositionPrefix = "POSITION";

Finding RepeatedKey(const std::string& section, const std::string& key, const std::string& counted,
                    const std::string& ignored) {
  if (counted == ignored) {
    return Found(FindingKind::Warning, "duplicate-key", section, key,
                 "ignored: repeats a key of the section with the same value " + Quoted(counted) +
                     "; only the first key of a name counts");
  }
  return Found(FindingKind::Error, "duplicate-key", section, key,
               "ignored: its value " + Quoted(ignored) +
                   " is never read; only the first key of the name counts, with " + Quoted(counted));
}

// A name that reads "POSITION" at its start when letter case is ignored.
bool NamedLikePosition(const std::string& section) {
  return section.size() >= kPositionPrefix.size() &&
         SameName(std::string_view(section).substr(0, kPositionPrefix.size()), kPositionPrefix);
}

std::string NameList(const std::vector<std::string>& sections) {
  std::string list;
  for (const std::string& section : sections) list += (list.empty() ? "" : ", ") + Utf8FromCp1250(section);
  return list;
}

Finding ListEnd(const ReceiptPlan& plan) {
  const std::string hidden = std::to_string(plan.Hidden.size()) +
                             (plan.Hidden.size() == 1 ? " position" : " positions") + " after it " +
                             (plan.Hidden.size() == 1 ? "is" : "are") + " not printed: " + NameList(plan.Hidden);
  std::string message;
  if (NamedLikePosition(plan.EndedBy)) {
    message = "not printed: its name does not begin with \"POSITION\" in upper case";
    if (!plan.Hidden.empty()) message += "; sorting among the positions, it ends their list, and the " + hidden;
  } else {
    message = "sorts among the positions without beginning with \"POSITION\", so it ends their list: the " + hidden;
  }
  return Found(FindingKind::Error, "ends-list", plan.EndedBy, "", message);
}

// The number of a position's section without its leading zeros; nothing when the name has no digits alone after
// "POSITION".
std::optional<std::string> NumberOf(const std::string& section) {
  const std::string_view digits = std::string_view(section).substr(std::min(section.size(), kPositionPrefix.size()));
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t significant = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  return std::string(digits.substr(significant));
}

struct NumberedSection {
  std::string Section;
  std::string Number;  // without leading zeros
};

bool NumberBelow(const NumberedSection& a, const NumberedSection& b) {
  if (a.Number.size() != b.Number.size()) return a.Number.size() < b.Number.size();
  return a.Number < b.Number;
}

std::optional<std::uint64_t> ValueOfNumber(const std::string& number) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  return value;
}

bool Follows(const NumberedSection& previous, const NumberedSection& next) {
  const std::optional<std::uint64_t> a = ValueOfNumber(previous.Number);
  const std::optional<std::uint64_t> b = ValueOfNumber(next.Number);
  return a && b && *a + 1 == *b;
}

// The sections in their order, a run of three or more consecutive numbers shown by its ends ("POSITION2 to
// POSITION9"), so that even a long receipt's order reads at a glance.
std::string OrderText(const std::vector<NumberedSection>& sections) {
  std::string text;
  for (std::size_t begin = 0; begin < sections.size();) {
    std::size_t end = begin + 1;
    while (end < sections.size() && Follows(sections[end - 1], sections[end])) ++end;
    if (!text.empty()) text += ", ";
    if (end - begin >= 3) {
      text += Utf8FromCp1250(sections[begin].Section) + " to " + Utf8FromCp1250(sections[end - 1].Section);
    } else {
      end = begin + 1;
      text += Utf8FromCp1250(sections[begin].Section);
    }
    begin = end;
  }
  return text;
}

}  // namespace

std::vector<std::string> CountingSections(const IniReader& job) {
  SortedTextList seen;
  std::vector<std::string> sections;
  for (const std::string& name : job.ReadSectionNames()) {
    const std::size_t before = seen.Count();
    seen.Add(name);
    if (seen.Count() > before) sections.push_back(name);
  }
  return sections;
}

void FindRepeatedSections(const IniReader& job, std::vector<Finding>& findings) {
  SortedTextList seen;
  for (const std::string& name : job.ReadSectionNames()) {
    const std::size_t before = seen.Count();
    seen.Add(name);
    if (seen.Count() > before) continue;
    findings.push_back(Found(FindingKind::Error, "duplicate-section", name, "",
                             "ignored with all its keys: the section " + Bracketed(*seen.LowerBound(name)) +
                                 " comes earlier, and only the first section of a name (letter case aside) counts"));
  }
}

void FindRepeatedKeys(const IniDocument& job, std::vector<Finding>& findings) {
  job.VisitLines([&](const IniLine& line) {
    if (line.Kind != IniLineKind::RepeatedKey || !line.FirstOfItsName) return;
    const std::string section(line.Section);
    const std::string key(line.Key);
    findings.push_back(RepeatedKey(section, key, job.ReadValue(section, key, ""), std::string(line.Value)));
  });
}

void FindUnsentPositions(const IniReader& job, const ReceiptPlan& plan, std::vector<Finding>& findings) {
  if (!plan.EndedBy.empty() && (!plan.Hidden.empty() || NamedLikePosition(plan.EndedBy))) {
    findings.push_back(ListEnd(plan));
  }
  for (const std::string& section : plan.Hidden) {
    findings.push_back(
        Found(FindingKind::Error, "hidden", section, "",
              "not printed: " + Bracketed(plan.EndedBy) + " sorts before it and ends the list of positions"));
  }
  std::set<std::string> accounted(plan.Hidden.begin(), plan.Hidden.end());
  accounted.insert(plan.EndedBy);
  for (const PlannedLine& line : plan.Lines) accounted.insert(line.Section);
  for (const std::string& section : CountingSections(job)) {
    if (!NamedLikePosition(section) || accounted.count(section) > 0) continue;
    findings.push_back(Found(FindingKind::Error, "not-position", section, "",
                             "not printed: its name does not begin with \"POSITION\" in upper case"));
  }
}

void FindOrderTrap(const ReceiptPlan& plan, std::vector<Finding>& findings) {
  std::vector<NumberedSection> printed;
  for (const PlannedLine& line : plan.Lines) {
    if (const std::optional<std::string> number = NumberOf(line.Section)) printed.push_back({line.Section, *number});
  }
  std::vector<NumberedSection> byNumber = printed;
  std::stable_sort(byNumber.begin(), byNumber.end(), NumberBelow);
  const auto same = [](const NumberedSection& a, const NumberedSection& b) { return a.Section == b.Section; };
  const auto first = std::mismatch(printed.begin(), printed.end(), byNumber.begin(), same);
  if (first.first == printed.end()) return;
  findings.push_back(Found(FindingKind::Warning, "order", first.first->Section, "",
                           "positions are printed in the order of their names, not of their numbers: printed " +
                               OrderText(printed) + "; by number " + OrderText(byNumber) +
                               ". Number them with zero-padded numbers of equal width (POSITION001, POSITION002, …)"));
}
