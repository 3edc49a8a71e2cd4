#include "jobcheck/section_findings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "jobcheck/finding_text.h"
#include "jobfile/job_keys.h"
#include "platform/cp1250.h"
#include "platform/name_compare.h"
#include "platform/sorted_text_list.h"
#include "util/translation.h"

namespace {

Finding RepeatedKey(const std::string& section, const std::string& key, const std::string& counted,
                    const std::string& ignored) {
  if (counted == ignored) {
    return Found(FindingKind::Warning, "duplicate-key", section, key, [&](const Wording& words) {
      return Format(
          words.Tr(
              "ignored: repeats a key of the section with the same value {0}; only the first key of a name counts"),
          {Quoted(counted)});
    });
  }
  return Found(FindingKind::Error, "duplicate-key", section, key, [&](const Wording& words) {
    return Format(words.Tr("ignored: its value {0} is never read; only the first key of the name counts, with {1}"),
                  {Quoted(ignored), Quoted(counted)});
  });
}

// A name that reads "POSITION" at its start when letter case is ignored.
bool NamedLikePosition(const std::string& section) {
  const std::string_view prefix = kPositionPrefix;
  return section.size() >= prefix.size() && SameName(std::string_view(section).substr(0, prefix.size()), prefix);
}

std::string NameList(const std::vector<std::string>& sections) {
  std::string list;
  for (const std::string& section : sections) list += (list.empty() ? "" : ", ") + Utf8FromCp1250(section);
  return list;
}

std::string NotInUpperCase(const Wording& words) {
  return words.Tr("not printed: its name does not begin with \"POSITION\" in upper case");
}

Finding ListEnd(const ReceiptPlan& plan) {
  const std::size_t hidden = plan.Hidden.size();
  const std::string count = std::to_string(hidden);
  const std::string names = NameList(plan.Hidden);
  return Found(FindingKind::Error, "ends-list", plan.EndedBy, "", [&](const Wording& words) {
    if (!NamedLikePosition(plan.EndedBy)) {
      return Format(words.TrN("sorts among the positions without beginning with \"POSITION\", so it ends their list: "
                              "the {0} position after it is not printed: {1}",
                              "sorts among the positions without beginning with \"POSITION\", so it ends their list: "
                              "the {0} positions after it are not printed: {1}",
                              hidden),
                    {count, names});
    }
    if (hidden == 0) return NotInUpperCase(words);
    return Format(words.TrN("not printed: its name does not begin with \"POSITION\" in upper case; sorting among the "
                            "positions, it ends their list, and the {0} position after it is not printed: {1}",
                            "not printed: its name does not begin with \"POSITION\" in upper case; sorting among the "
                            "positions, it ends their list, and the {0} positions after it are not printed: {1}",
                            hidden),
                  {count, names});
  });
}

// The number of a position's section without its leading zeros; nothing when the name has no digits alone after
// "POSITION".
std::optional<std::string> NumberOf(const std::string& section) {
  const std::string_view digits =
      std::string_view(section).substr(std::min(section.size(), std::string_view(kPositionPrefix).size()));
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
std::string OrderText(const std::vector<NumberedSection>& sections, const Wording& words) {
  std::string text;
  for (std::size_t begin = 0; begin < sections.size();) {
    std::size_t end = begin + 1;
    while (end < sections.size() && Follows(sections[end - 1], sections[end])) ++end;
    if (!text.empty()) text += ", ";
    if (end - begin >= 3) {
      text += Format(words.Tr("{0} to {1}"),
                     {Utf8FromCp1250(sections[begin].Section), Utf8FromCp1250(sections[end - 1].Section)});
    } else {
      end = begin + 1;
      text += Utf8FromCp1250(sections[begin].Section);
    }
    begin = end;
  }
  return text;
}

// Names joined as a sentence lists them: "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names, const Wording& words) {
  if (names.empty()) return "";
  std::string text = names.front();
  for (std::size_t i = 1; i + 1 < names.size(); ++i) text += ", " + names[i];
  return names.size() == 1 ? text : Format(words.Tr("{0} and {1}"), {text, names.back()});
}

// The keys the driver reads of a section ("POSITION" for the positions).
std::vector<std::string> KeysReadOf(std::string_view section) {
  std::vector<std::string> names;
  for (const JobKey& key : kJobKeys) {
    if (SameName(key.Section, section)) names.emplace_back(key.Name);
  }
  return names;
}

// The sections the driver reads, as a sentence lists them.
std::string SectionsRead(const Wording& words) {
  std::vector<std::string> sections;
  for (const JobKey& key : kJobKeys) {
    const std::string section =
        std::string_view(key.Section) == kPositionPrefix ? words.Tr("the POSITION sections") : std::string(key.Section);
    if (std::find(sections.begin(), sections.end(), section) == sections.end()) sections.push_back(section);
  }
  return Listed(sections, words);
}

bool ReadByTheDriver(std::string_view section, std::string_view key) {
  return std::any_of(kJobKeys.begin(), kJobKeys.end(),
                     [&](const JobKey& read) { return SameName(read.Section, section) && SameName(read.Name, key); });
}

bool HostKeyOfAPosition(std::string_view key) {
  return std::any_of(kHostPositionKeys.begin(), kHostPositionKeys.end(),
                     [&](const char* hostKey) { return SameName(hostKey, key); });
}

// A key of a printed position or of a section the driver reads, which the driver does not read.
Finding UnreadKey(const std::string& section, bool position, const IniLine& line) {
  const std::string value = Quoted(line.Value);
  return Found(FindingKind::Warning, "unread-key", section, std::string(line.Key), [&](const Wording& words) {
    if (position) {
      return Format(words.Tr("never read by the driver: nothing of {0} reaches the printer (of a position it reads "
                             "{1}; {2} are kept for the host)"),
                    {value, Listed(KeysReadOf(kPositionPrefix), words),
                     Listed({kHostPositionKeys.begin(), kHostPositionKeys.end()}, words)});
    }
    return Format(words.Tr("never read by the driver: nothing of {0} reaches the printer (of {1} it reads {2})"),
                  {value, section, Listed(KeysReadOf(section), words)});
  });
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
    const std::string earlier = Bracketed(*seen.LowerBound(name));
    findings.push_back(Found(FindingKind::Error, "duplicate-section", name, "", [&](const Wording& words) {
      return Format(words.Tr("ignored with all its keys: the section {0} comes earlier, and only the first section "
                             "of a name (letter case aside) counts"),
                    {earlier});
    }));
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
    findings.push_back(Found(FindingKind::Error, "hidden", section, "", [&](const Wording& words) {
      return Format(words.Tr("not printed: {0} sorts before it and ends the list of positions"),
                    {Bracketed(plan.EndedBy)});
    }));
  }
  std::set<std::string> accounted(plan.Hidden.begin(), plan.Hidden.end());
  accounted.insert(plan.EndedBy);
  for (const PlannedLine& line : plan.Lines) accounted.insert(line.Section);
  for (const std::string& section : CountingSections(job)) {
    if (!NamedLikePosition(section) || accounted.count(section) > 0) continue;
    findings.push_back(Found(FindingKind::Error, "not-position", section, "", NotInUpperCase));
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
  findings.push_back(Found(FindingKind::Warning, "order", first.first->Section, "", [&](const Wording& words) {
    return Format(words.Tr("positions are printed in the order of their names, not of their numbers: printed {0}; "
                           "by number {1}. Number them with zero-padded numbers of equal width (POSITION001, "
                           "POSITION002, …)"),
                  {OrderText(printed, words), OrderText(byNumber, words)});
  }));
}

void FindUnreadKeys(const IniDocument& job, const ReceiptPlan& plan, std::vector<Finding>& findings) {
  std::set<std::string> printed;  // by NameSortKey, as sections are told apart
  for (const PlannedLine& line : plan.Lines) printed.insert(NameSortKey(line.Section));
  // A section named like a position and not printed, and one that ends the list of positions, are findings of
  // their own.
  const bool listEndTold = !plan.EndedBy.empty() && (!plan.Hidden.empty() || NamedLikePosition(plan.EndedBy));
  std::vector<std::pair<std::string, std::vector<std::string>>> unreadSections;
  job.VisitLines([&](const IniLine& line) {
    if (line.Kind != IniLineKind::Key || !line.FirstOfItsName) return;
    const std::string section(line.Section);
    if (printed.count(NameSortKey(section)) > 0) {
      const bool read = ReadByTheDriver(kPositionPrefix, line.Key) || HostKeyOfAPosition(line.Key);
      if (!read) findings.push_back(UnreadKey(section, true, line));
    } else if (NamedLikePosition(section) || (listEndTold && SameName(section, plan.EndedBy))) {
      return;
    } else if (!KeysReadOf(section).empty()) {
      if (!ReadByTheDriver(section, line.Key)) findings.push_back(UnreadKey(section, false, line));
    } else {
      if (unreadSections.empty() || unreadSections.back().first != section) unreadSections.push_back({section, {}});
      unreadSections.back().second.push_back(Utf8FromCp1250(line.Key));
    }
  });
  for (const auto& unread : unreadSections) {
    findings.push_back(Found(FindingKind::Warning, "unread-section", unread.first, "", [&](const Wording& words) {
      return Format(words.Tr("never read by the driver: nothing of its keys {0} reaches the printer (it reads {1})"),
                    {Listed(unread.second, words), SectionsRead(words)});
    }));
  }
}
