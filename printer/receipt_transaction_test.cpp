// The receipt transaction built from the job file, against the virtual printer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "printer/dru_fisk.h"
#include "tests/in_process_fixture.h"
#include "virtual_printer/journal_format.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The driver is built inside Begin and not with the fixture, because its constructor already takes
// the receipt identifier from PARAGON.INI. The job file must exist by then.
class ReceiptTest : public InProcessTest {
 protected:
  // Opens the port, reads the rates (A = 22, B = 7, ...) and begins the receipt of the job file.
  void Begin(const std::string& job) {
    WriteBytes("PARAGON.INI", job);
    printer = std::make_unique<TDruThermal>();
    printer->OpenPort("COM1", 9600);
    // PrintLines takes its rate letters from this table, and BeginReceipt does not fill it.
    printer->ReadRates();
    printer->BeginReceipt();
    // Drops the calls for opening, rates and header, leaving the journal to the lines or the end
    // under test.
    TakeCalls();
  }
  // The line number and name (its bytes) of every line sent since the last call.
  std::vector<std::string> SentLines() {
    std::vector<std::string> lines;
    for (const auto& line : TakeCalls()) {
      const std::optional<virtual_printer::JournalCall> call = virtual_printer::ParseJournalLine(line);
      // The line command has two entry names, and both are accepted. A refused line is in the
      // journal too, so it counts as sent.
      if (!call || (call->entry != "LBTRSLN" && call->entry != "O_LBTRSLN")) continue;
      // Field 0 of the record is the line number and field 2 the quoted name: {1, 0, "Ser", ...}
      // gives "1 Ser".
      const std::vector<std::string> record = virtual_printer::JournalFields(call->arguments);
      lines.push_back(record.at(0) + " " + virtual_printer::UnquotedText(record.at(2)).value_or("(no text)"));
    }
    return lines;
  }
  static std::string Position(const std::string& section, const std::string& name) {
    return "[" + section + "]\r\nVAT=23\r\nDESCR=" + name + "\r\nPRICE=1.00\r\nQUANT=1\r\nVALUE=1.00\r\n";
  }
  std::unique_ptr<TDruThermal> printer;
};

TEST_F(ReceiptTest, PositionsGoInNameOrderNumberedAsSent) {
  std::string job = "[HEADER]\r\n";
  // Written from 12 down to 1, so file order cannot pass for sorted order. Names compare as text,
  // which puts POSITION10 before POSITION2, and the printed number follows the sending order, not
  // the section's own number.
  for (int i = 12; i >= 1; --i) job += Position("POSITION" + std::to_string(i), "p" + std::to_string(i));
  Begin(job);
  printer->PrintLines();
  EXPECT_EQ(printer->LastResult, 0);
  EXPECT_THAT(SentLines(), ElementsAre("1 p1", "2 p10", "3 p11", "4 p12", "5 p2", "6 p3", "7 p4", "8 p5", "9 p6",
                                       "10 p7", "11 p8", "12 p9"));
}

TEST_F(ReceiptTest, ASectionSortedAmongPositionsWithoutTheExactPrefixEndsTheList) {
  // Sorting ignores case while the prefix test does not. With case-sensitive sorting, POSITION3
  // would come before Position2 and "c" would be sent as a third line. FOOTER sorts ahead of the
  // positions and is passed over without ending the list.
  Begin(Position("POSITION3", "c") + Position("Position2", "b") + Position("POSITION1", "a") +
        Position("POSITIONS", "s") + Position("POSITION", "bare") + Position("position1", "twin") + "[FOOTER]\r\n");
  printer->PrintLines();
  EXPECT_THAT(SentLines(), ElementsAre("1 bare", "2 a"));
  EXPECT_EQ(printer->LastResult, 0);
}

TEST_F(ReceiptTest, TheLineCounterWrapsAfter255) {
  std::string job;
  // Three digits make text order equal number order, so the index in the result tells which
  // position was sent.
  for (int i = 1; i <= 257; ++i) job += Position("POSITION" + ZeroPadded(i, 3), "x");
  Begin(job);
  printer->PrintLines();
  EXPECT_EQ(printer->LastResult, 0);
  const auto lines = SentLines();
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_EQ(lines[254], "255 x");
  // Index 255 is the 256th line: the number is kept modulo 256, so 0 follows 255 and the listing
  // goes on.
  EXPECT_EQ(lines[255], "0 x");
  EXPECT_EQ(lines[256], "1 x");
}

TEST_F(ReceiptTest, TheFirstFailingLineStopsTheListing) {
  Begin(Position("POSITION1", "a") + Position("POSITION2", "b") + Position("POSITION3", "c"));
  Fail("LBTRSLN", 2, -25);
  printer->PrintLines();
  EXPECT_EQ(printer->LastResult, -25);
  // The refused second line was still sent, but the third never was.
  EXPECT_THAT(SentLines(), ElementsAre("1 a", "2 b"));
  printer->PrintLines();  // with the error still pending nothing is read or sent
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ReceiptTest, LineFieldsComeFromTheJobFile) {
  // Key names match in any case, but the value "mazovia" does not count as MAZOVIA, so the
  // description is converted. Price and value lose the zero in their third decimal (4.500 becomes
  // 4.50) while the quantity keeps it. The second section shows that quotes around a name are
  // dropped and that missing keys are sent as empty texts, which the printer refuses.
  Begin(
      W("[HEADER]\r\nSTANDARD=mazovia\r\n[POSITION01]\r\nvat=8\r\nDescr=Żółć\r\nPrice=4.500\r\nQuant=1.500\r\n"
        "Value=6.750\r\n[POSITION02]\r\nVAT=8\r\nDESCR=\"Ser\"\r\n"));
  printer->PrintLines();
  EXPECT_THAT(TakeCalls(),
              ElementsAre("LBTRSLN({1, 0, \"\\xA1\\xA2\\x92\\x8D\", 0, \"1.500\", 'B', 0, \"4.50\", 0, \"6.75\", 0, "
                          "\"0.00\"}) = 0",
                          "LBTRSLN({2, 0, \"Ser\", 0, \"\", 'B', 0, \"\", 0, \"\", 0, \"0.00\"}) = -25"));
}

TEST_F(ReceiptTest, MazoviaDescriptionsGoUnchanged) {
  Begin(
      "[HEADER]\r\nSTANDARD=MAZOVIA\r\n[POSITION01]\r\nVAT=23\r\nDESCR=\x9C\x98\r\nPRICE=1\r\nQUANT=1\r\nVALUE=1\r\n");
  printer->PrintLines();
  // The same two bytes come out as went in; a conversion would have changed them.
  EXPECT_THAT(SentLines(), ElementsAre("1 \x9C\x98"));
}

TEST_F(ReceiptTest, EndCarriesTheTrimmedTotalAndTheIdentifier) {
  // The three cases separate a total with a spare third decimal, a missing total, which becomes
  // "0", and a total that is present but empty, which stays empty.
  const struct {
    std::string footer;
    std::string total;
  } cases[] = {{"[FOOTER]\r\nTOTAL=0.000\r\n", "0.00"}, {"", "0"}, {"[FOOTER]\r\nTOTAL=\r\n", ""}};
  for (const auto& c : cases) {
    Begin("[HEADER]\r\nCOMMENT 1=Paragon 42\r\n" + c.footer);
    printer->EndReceipt();
    const auto calls = TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The total is expected twice because EndReceipt passes it for two arguments of the command.
    EXPECT_THAT(calls[0], ::testing::HasSubstr("\"\", \"\", \"42\", 0, 0, 0, {0, \"0\"}, 0, {0, \"0\"}, 0, \"" +
                                               c.total + "\", 0, \"" + c.total + "\", 0, \"0\""));
  }
  // Selects the other end command, whose record carries the total twice as well but not the
  // receipt identifier.
  NewHomologation = false;
  Begin("[FOOTER]\r\nTOTAL=0.000\r\n");
  printer->EndReceipt();
  // The printer refuses to end a receipt without lines.
  EXPECT_EQ(TakeCalls().front(), "LBTREXIT_A({1, 0, \"101\", 0, \"0.00\", 0, \"0.00\"}) = -25");
}

TEST_F(ReceiptTest, CancelLeavesTheLastResultWhateverItsCommandReturns) {
  for (const bool newSet : {true, false}) {
    NewHomologation = newSet;
    Begin("");
    // A value that neither the cancel command (-5) nor a success (0) would produce, so finding it
    // again proves that CancelReceipt keeps its result to itself.
    printer->LastResult = -77;
    Fail(newSet ? "LBTREXITCAN" : "LBTREXIT_A", 0, -5);
    printer->CancelReceipt();
    EXPECT_EQ(printer->LastResult, -77);
    EXPECT_THAT(TakeEntries(), ElementsAreArray(newSet ? std::vector<std::string>{"LBTREXITCAN"}
                                                       : std::vector<std::string>{"LBTREXIT_A", "ErrorMessage"}));
  }
}

TEST_F(ReceiptTest, EveryPositionIsSentHoweverLongTheListOfSectionNames) {
  std::string job;
  for (int i = 1; i <= 1500; ++i) {  // about 30 KB of section names
    // Each name takes 22 bytes with its terminator, 33,000 for all 1500. A list cut off at a fixed
    // buffer size would silently lose the last positions.
    job += Position("POSITION_" + ZeroPadded(i, 4) + "_ARTICLE", "x");
  }
  job += "[FOOTER]\r\nTOTAL=1500.00\r\n";
  Begin(job);
  printer->PrintLines();
  // Lines are counted and not compared by number, since the numbers repeat after 255.
  EXPECT_EQ(SentLines().size(), 1500u);
  printer->EndReceipt();
  EXPECT_EQ(printer->LastResult, 0);
}
