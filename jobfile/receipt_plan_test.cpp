/*
 * Plans a whole receipt from a job file on disk and checks the order, numbers and texts of its
 * lines.
 */
#include "jobfile/receipt_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "tests/test_support.h"

namespace {

using ::testing::ElementsAre;

// DESCR is the Windows-1250 byte of one Polish letter, expected as \x92 after conversion; PRICE
// and VALUE end in a zero that the plan drops, while QUANT keeps its own.
std::string Position(const std::string& section, const std::string& vat) {
  return "[" + section + "]\r\nVAT=" + vat + "\r\nDESCR=\xB3\r\nPRICE=4.500\r\nQUANT=1.500\r\nVALUE=6.750\r\n";
}

TEST(PlanReceipt, LinesInSendingOrderAsSentAndWhatASectionAmongThemHides) {
  ScratchWorkingDir dir;
  WriteBytes("PARAGON.INI", Position("POSITION3", "7") + Position("Position2", "0") + Position("POSITION10", "22") +
                                Position("POSITION1", "ZW") + Position("position1", "22") + "[FOOTER]\r\nTOTAL=1\r\n");
  const ReceiptPlan plan = PlanReceipt(TIniFile(".\\PARAGON.INI"));
  std::vector<std::string> sent;
  for (const PlannedLine& line : plan.Lines) {
    sent.push_back(line.Section + " " + std::to_string(line.Number) + " " + line.Vat + " " + line.Descr + " " +
                   line.Quant + " " + line.Price + " " + line.Value);
  }
  // Names sort as text without regard to case: POSITION1, POSITION10, Position2, POSITION3.
  // position1 repeats the first name and adds no line.
  EXPECT_THAT(sent, ElementsAre("POSITION1 1 ZW \x92 1.500 4.50 6.75", "POSITION10 2 22 \x92 1.500 4.50 6.75"));
  EXPECT_EQ(plan.EndedBy, "Position2");
  EXPECT_THAT(plan.Hidden, ElementsAre("POSITION3"));
}

}  // namespace
