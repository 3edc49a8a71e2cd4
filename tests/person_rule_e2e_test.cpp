// Rehearsals of the doubts that only a person settles: a receipt whose end was sent while nothing of it stayed open.
// A person who does exactly what resolve says (its JSON's lookFor, and the rule the host guide gives) reads the
// virtual printer's paper and records the verdict; the verdict is held against what the printer registered. The
// same basket sold just before, in the old command set, is the trap: only the order and the time tell them apart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/json_reader.h"
#include "tests/remembering_printer.h"

namespace {

using ::testing::HasSubstr;

// One receipt as the paper shows it.
struct PaperReceipt {
  std::vector<std::string> lines;    // "NAME QUANTITY x PRICE = VALUE", as the printer prints them
  std::string identifier;            // the line under the header, when there is one
  std::optional<std::string> total;  // SUMA PLN; none when cancelled
  bool cancelled = false;
  std::string printedAt;  // "YYYY-MM-DD HH:MM"
};

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The receipts of the roll, in the order they were printed (the roll's layout is the virtual printer's paper_roll).
std::vector<PaperReceipt> ReadPaper(const std::string& roll) {
  std::vector<PaperReceipt> receipts;
  std::istringstream in(roll);
  std::string line;
  std::string name;
  PaperReceipt* current = nullptr;
  while (std::getline(in, line)) {
    if (line == std::string(40, '-')) {
      current = nullptr;
      continue;
    }
    if (line.starts_with("PARAGON FISKALNY")) {
      current = &receipts.emplace_back();
      continue;
    }
    if (current == nullptr) continue;
    const std::string trimmed = Trimmed(line);
    if (line.starts_with("  ") && line.find(" x ") != std::string::npos) {
      // "  QUANTITY x PRICE          VALUE L"
      std::istringstream fields(trimmed);
      std::string quantity, times, price, value;
      fields >> quantity >> times >> price >> value;
      std::string item = name;
      item.append(" ").append(quantity).append(" x ").append(price).append(" = ").append(value);
      current->lines.push_back(std::move(item));
    } else if (line.starts_with("SUMA PLN")) {
      current->total = Trimmed(line.substr(8));
    } else if (line == "PARAGON ANULOWANY") {
      current->cancelled = true;
    } else if (line.size() == 40 && line[4] == '-' && line[7] == '-' && line[37] == ':') {
      current->printedAt = line.substr(0, 10) + " " + line.substr(35);
    } else if (line.starts_with(" ") && current->lines.empty() && name.empty()) {
      current->identifier = trimmed;
    } else if (!line.starts_with("SUMA") && !line.starts_with("SPRZEDA") && !line.starts_with("PTU")) {
      name = line;
      continue;
    }
    name.clear();
  }
  return receipts;
}

enum class Verdict { Printed, NotPrinted, Doubt };

// What a person decides by the rule, from resolve's lookFor and the paper.
Verdict Decide(const ::Json& look, const std::vector<PaperReceipt>& paper) {
  std::vector<std::string> lines;
  for (const ::Json& item : look["items"].items) {
    lines.push_back(item["name"].text + " " + item["quantity"].text + " x " + item["price"].text + " = " +
                    item["value"].text);
  }
  const std::string from = look["printedFrom"].text;
  const std::string to = look["printedTo"].text;
  const bool byIdentifier = look["identifier"].type == ::Json::Type::String;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < paper.size(); ++i) {
    const PaperReceipt& receipt = paper[i];
    if (receipt.lines == lines && receipt.printedAt >= from && receipt.printedAt <= to) found = i;
  }
  if (!found) return Verdict::NotPrinted;                 // the paper is whole here
  if (*found + 1 != paper.size()) return Verdict::Doubt;  // something stands after it
  const PaperReceipt& receipt = paper[*found];
  if (receipt.cancelled) return Verdict::NotPrinted;
  if (receipt.total != look["total"].text) return Verdict::Doubt;
  if (byIdentifier && receipt.identifier != look["identifier"].text) return Verdict::Doubt;
  return Verdict::Printed;
}

// The rule resolve gave before the paper showed time and order: a receipt with this total and these lines is this one.
Verdict DecideByTotalAndLines(const ::Json& look, const std::vector<PaperReceipt>& paper) {
  for (const PaperReceipt& receipt : paper) {
    if (receipt.total == look["total"].text && receipt.lines.size() == look["items"].items.size()) {
      return Verdict::Printed;
    }
  }
  return Verdict::NotPrinted;
}

struct Rehearsal {
  std::string name;
  bool sameBasketBefore;                      // the same receipt sold, and registered, just before
  std::vector<std::string> fault;             // armed for the doubtful run
  std::vector<std::string> cancelWhenClosed;  // "ok": the printer answers a cancel 0 with nothing open
};

class PersonRuleTest : public RememberingPrinterTest {};

TEST_F(PersonRuleTest, APersonWhoFollowsResolveSettlesEveryDoubtRightOrLeavesItInDoubt) {
  const std::vector<Rehearsal> rehearsals = {
      {"the end's answer lost", false, {"LBTRXEND1", "--lost"}, {}},
      {"the end's answer lost, the same basket just before", true, {"LBTRXEND1", "--lost"}, {}},
      {"the end lost on the way, the run's cancel taken", false, {"LBTRXEND1", "--result", "-21"}, {}},
      {"the end lost on the way, the run's cancel taken, the same basket just before",
       true,
       {"LBTRXEND1", "--result", "-21"},
       {}},
      {"the end's answer lost, a cancel answered 0 with nothing open", false, {"LBTRXEND1", "--lost"}, {"ok"}},
  };
  std::map<std::string, int> tally;
  int wrong = 0;
  int wrongByTheOldRule = 0;
  // FISCAL_PERSON_ROUNDS rehearses every case that many times (1 by default).
  const char* roundsSet = std::getenv("FISCAL_PERSON_ROUNDS");
  const int rounds = roundsSet != nullptr ? std::max(1, static_cast<int>(std::strtol(roundsSet, nullptr, 10))) : 1;
  for (int round = 0; round < rounds; ++round) {
    for (const bool old : {false, true}) {
      for (const Rehearsal& r : rehearsals) {
        SCOPED_TRACE(r.name + (old ? ", old command set" : ""));
        Tool({"reset"});
        Tool({"clear-roll"});
        if (!r.cancelWhenClosed.empty()) Tool({"cancel-when-closed", r.cancelWhenClosed.front()});
        std::vector<std::string> arguments = {"1"};
        if (old) {
          arguments.emplace_back("s");
          std::string job = fixture.Get("PARAGON.INI");
          if (const auto at = job.find("VAT=ZW"); at != std::string::npos) job.replace(at, 6, "VAT=0");
          fixture.Put("PARAGON.INI", job);
        }
        if (r.sameBasketBefore) {
          fixture.Run(arguments);
          ASSERT_THAT(fixture.Get("STATUS.INI"), HasSubstr("STATE=PRINTED\r\n"));
          fixture.Put("PARAGON.INI", fixture.Get("PARAGON.INI"));  // the host writes the same basket again
        }
        const int before = Printer().CompletedReceipts;
        std::vector<std::string> fault = {"fault",
                                          old && r.fault.front() == "LBTRXEND1" ? "LBTREXIT_A" : r.fault.front()};
        fault.insert(fault.end(), r.fault.begin() + 1, r.fault.end());
        Tool(fault);
        fixture.Run(arguments);
        const bool registered = Printer().CompletedReceipts > before;
        ASSERT_THAT(fixture.Get("STATUS.INI"), HasSubstr("STATE=UNKNOWN\r\n"));

        const DriverRun resolve = fixture.RunProgram(FISCAL_PRINTER_TOOL_NAME, {"resolve", "--json"});
        ASSERT_EQ(resolve.ExitCode, 1) << resolve.Stdout << resolve.Stderr;
        const ::Json json = ReadJson(resolve.Stdout);
        const Verdict verdict = Decide(json["lookFor"], ReadPaper(Roll()));
        wrongByTheOldRule +=
            (DecideByTotalAndLines(json["lookFor"], ReadPaper(Roll())) == Verdict::Printed) != registered;
        if (verdict != Verdict::Doubt) {
          const DriverRun recorded = fixture.RunProgram(
              FISCAL_PRINTER_TOOL_NAME, {"resolve", verdict == Verdict::Printed ? "--printed" : "--not-printed"});
          EXPECT_EQ(recorded.ExitCode, 0) << recorded.Stderr;
        }
        const bool right = verdict == Verdict::Doubt || (verdict == Verdict::Printed) == registered;
        EXPECT_TRUE(right) << "registered: " << registered << "\n" << Roll();
        // Every rehearsal here is decided by the paper: the receipt is the last there, printed in its minutes.
        EXPECT_NE(verdict, Verdict::Doubt) << Roll();
        wrong += right ? 0 : 1;
        ++tally[std::string(old ? "old" : "new") + (verdict == Verdict::Doubt ? " in doubt"
                                                    : right                   ? " settled right"
                                                                              : " settled WRONG")];
      }
    }
  }
  std::cout << "person rehearsals:";
  for (const auto& [what, count] : tally) std::cout << " " << what << " " << count << ";";
  std::cout << " wrong " << wrong << " (by total and lines alone: " << wrongByTheOldRule << " wrong)\n";
}

}  // namespace
