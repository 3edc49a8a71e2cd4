/*
 * Checks what a port remembers by playing several runs over one scratch folder. A run is a
 * PortMemory with a VirtualPrinter; leaving its scope stands for the process ending, and NextRun
 * then shows what a later run would find. Some tests write the port's files by hand to set up what
 * a killed process or an older state file leaves behind. Runs that save call Lock, Load and Save
 * in that order, while NextRun loads without the lock and so also works while another object holds
 * the port.
 */
#include "virtual_printer/port_memory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/printer_records.h"
#include "tests/test_support.h"

namespace virtual_printer {
namespace {

using ::testing::HasSubstr;

// The value goes in twice, since a quantity of 1 makes price and value equal. Line numbers start
// at 1 again for each receipt.
int AddLine(VirtualPrinter& printer, unsigned char number, const char* name, const char* value) {
  const TTransLine line = LineRecord(number, name, "1", 'A', value, value);
  return printer.AddLine(&line);
}

int End(VirtualPrinter& printer, const char* amount) {
  const EndRecord end("", amount);
  return printer.EndReceipt(&end.end);
}

// Gives each test its own folder, so the files of one test are not seen by another.
class PortMemoryTest : public ::testing::Test {
 protected:
  // The printer of COM1 as the next run finds it.
  VirtualPrinter NextRun(FaultPlan* faults = nullptr) {
    PortMemory memory(folder.Path(), "COM1");
    VirtualPrinter printer;
    std::ostringstream complaints;
    memory.Load(printer, faults, complaints);
    // A complaint means that a file could not be used or a directive was refused, so every test
    // that calls this also checks that its files are read without one.
    EXPECT_EQ(complaints.str(), "");
    return printer;
  }

  ScratchDir folder;
};

TEST(CheckedPortName, OnlyCom1ToCom256) {
  for (const char* good : {"COM1", "COM9", "COM10", "COM256"}) EXPECT_EQ(CheckedPortName(good), good);
  for (const char* bad : {"COM0", "COM257", "COM01", "com1", "COM", "COM1 ", "COM1/../x", "LPT1", "", "COM-1"}) {
    EXPECT_EQ(CheckedPortName(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(CheckedPortName(nullptr), std::nullopt);
}

TEST_F(PortMemoryTest, APrinterIsRememberedAsItWasLeftWithTheOpenReceiptAndItsLines) {
  {
    PortMemory memory(folder.Path(), "COM1");
    ASSERT_TRUE(memory.Lock());
    VirtualPrinter printer;
    memory.Load(printer, nullptr, std::cerr);
    // These four settings differ from a fresh printer's, so finding them later proves that they
    // came from the state file.
    printer.RateTexts[3] = "05.00";
    printer.PrinterStatus = {1, 1, 0};
    printer.WireTime = true;
    printer.AcceptsCancelWhenClosed = true;
    ASSERT_EQ(printer.OpenPort("COM1", 9600), kOk);
    ASSERT_EQ(printer.BeginReceipt(0), kOk);
    // This receipt begins and ends before the first Save, so it goes to the roll and its line
    // never enters the lines file. The byte 0x92 is the Mazovia ł, which the roll shows in UTF-8.
    ASSERT_EQ(AddLine(printer, 1, "Mas\x92o 1%", "2.50"), kOk);
    ASSERT_EQ(End(printer, "2.50"), kOk);
    ASSERT_TRUE(memory.Save(printer));
    ASSERT_EQ(printer.BeginReceipt(0), kOk);
    // Saved with no lines yet, so the lines file holds its "receipt 2" header alone; the two saves
    // that follow append one line each.
    ASSERT_TRUE(memory.Save(printer));
    ASSERT_EQ(AddLine(printer, 1, "Chleb", "4.00"), kOk);
    ASSERT_TRUE(memory.Save(printer));
    // The blank, the tab and the bytes above 0x7F would break or blur the lines file as they
    // stand. The name is stored as "Ser%20%09%C5%BC%C3%B3%C5%82ty" and must come back byte for
    // byte.
    ASSERT_EQ(AddLine(printer, 2, "Ser \tżółty", "1.25"), kOk);
    ASSERT_TRUE(memory.Save(printer));
  }  // the run dies here, with its receipt open
  VirtualPrinter printer = NextRun();
  EXPECT_EQ(printer.RateTexts[3], "05.00");
  EXPECT_EQ(printer.PrinterStatus, (std::array<unsigned char, 3>{1, 1, 0}));
  EXPECT_TRUE(printer.WireTime);
  EXPECT_TRUE(printer.AcceptsCancelWhenClosed);
  EXPECT_EQ(printer.NextReceiptNumber, 2u);
  EXPECT_EQ(printer.CompletedReceipts, 1);
  // Only the ended receipt counts here, 2.50 as 250; the open one shows in the running sum below,
  // 400 + 125 = 525.
  EXPECT_EQ(printer.SalesHundredths[0], 250);
  ASSERT_TRUE(printer.ReceiptOpen());
  ASSERT_EQ(printer.LineCount(), 2);
  EXPECT_EQ(printer.Lines()[1].name, "Ser \tżółty");
  EXPECT_EQ(printer.RunningSumHundredths(), 525);
  unsigned char cash[4] = {};
  ASSERT_EQ(printer.OpenPort("COM1", 9600), kOk);
  ASSERT_EQ(printer.ReadCashRegisterStatus(cash), kOk);
  EXPECT_NE(cash[2], 0);  // the next run's device check finds the transaction (996)
  EXPECT_THAT(ReadBytes(folder / "printer-COM1.roll").value_or(""), HasSubstr("Masło 1%"));
}

TEST_F(PortMemoryTest, ALineCutShortByAKillWasNeverTakenAndAnotherReceiptsLinesAreNotRead) {
  WriteBytes(folder / "printer-COM1.state", "receipt-open yes\nnext-receipt 7\n");
  // The second line has no end of line, so its last number may be the start of a longer one, 2 for
  // 200. The reader stops there and keeps the first line.
  WriteBytes(folder / "printer-COM1.lines", "receipt 7\nline A 1 1.00 1.00 A 100\nline B 1 2.00 2.00 A 2");
  EXPECT_EQ(NextRun().LineCount(), 1);
  // The state expects receipt 7 and the file names 6, so the receipt stays open but has no lines.
  WriteBytes(folder / "printer-COM1.lines", "receipt 6\nline A 1 1.00 1.00 A 100\n");
  const VirtualPrinter printer = NextRun();
  EXPECT_TRUE(printer.ReceiptOpen());
  EXPECT_EQ(printer.LineCount(), 0);
}

TEST_F(PortMemoryTest, FaultsArmedForTheNextRunAreTakenByItAlone) {
  {
    PortMemory memory(folder.Path(), "COM1");
    ASSERT_TRUE(memory.AddFaultsForNextRun("fail LBTRSLN 2 -25 18\n"));
    // A second call adds to the first, and the plan below holds both faults in the order they were
    // armed.
    ASSERT_TRUE(memory.AddFaultsForNextRun("timeout LBTRXEND1 1\n"));
  }
  FaultPlan peek;
  NextRun(nullptr);  // a look at the printer leaves them armed
  FaultPlan faults;
  NextRun(&faults);
  ASSERT_EQ(faults.Faults().size(), 2u);
  EXPECT_EQ(faults.Faults()[0].entry, "LBTRSLN");
  EXPECT_EQ(faults.Faults()[0].errorNumber, 18);
  EXPECT_TRUE(faults.Faults()[1].timeout);
  FaultPlan later;
  NextRun(&later);
  EXPECT_TRUE(later.Faults().empty());
}

TEST_F(PortMemoryTest, APortIsHeldByOneOwnerAtATime) {
  auto first = std::make_unique<PortMemory>(folder.Path(), "COM1");
  PortMemory second(folder.Path(), "COM1");
  PortMemory other(folder.Path(), "COM2");
  ASSERT_TRUE(first->Lock());
  EXPECT_FALSE(second.Lock());
  EXPECT_TRUE(other.Lock());
  // Destroying the owner releases the port, and an object that was refused earlier can then take
  // it.
  first.reset();
  EXPECT_TRUE(second.Lock());
}

TEST_F(PortMemoryTest, AFreshPortIsAFactoryPrinter) {
  const VirtualPrinter printer = NextRun();
  EXPECT_EQ(printer.RateTexts, kDefaultRates);
  EXPECT_FALSE(printer.AcceptsCancelWhenClosed);
  EXPECT_FALSE(printer.ReceiptOpen());
  EXPECT_EQ(printer.NextReceiptNumber, 1u);
  // Comparing the encoded texts also covers the fields not named above, such as the status bytes,
  // the sales and the counters.
  EXPECT_EQ(EncodeState(printer), EncodeState(VirtualPrinter{}));
}

// A state file written before the printer had the mode (no cancel-when-closed line) is a printer that refuses a
// cancel with no receipt open; the mode, once set, is written back and read again.
TEST_F(PortMemoryTest, TheCancelWhenClosedModeIsRememberedAndAbsentFromOlderStateFilesIsRefuse) {
  WriteBytes(folder / "printer-COM1.state", "receipts 3 1\nwire-time off\n");
  const VirtualPrinter older = NextRun();
  EXPECT_FALSE(older.AcceptsCancelWhenClosed);
  EXPECT_EQ(older.CompletedReceipts, 3);
  // The order matters: Save writes the state only when it changed. With false first, the printer
  // would match what Load restored from the older file, and no "refuse" line would be written.
  for (const bool accepts : {true, false}) {
    {
      PortMemory memory(folder.Path(), "COM1");
      ASSERT_TRUE(memory.Lock());
      VirtualPrinter printer;
      memory.Load(printer, nullptr, std::cerr);
      printer.AcceptsCancelWhenClosed = accepts;
      ASSERT_TRUE(memory.Save(printer));
    }
    EXPECT_EQ(NextRun().AcceptsCancelWhenClosed, accepts);
    EXPECT_THAT(ReadBytes(folder / "printer-COM1.state").value_or(""),
                HasSubstr(accepts ? "cancel-when-closed ok\n" : "cancel-when-closed refuse\n"));
  }
}

// A process killed after the state recorded a receipt and before the roll got it: the next owner of the port puts
// it on the roll, once; a print whose state was never written is dropped.
TEST_F(PortMemoryTest, AReceiptTheRollMissedIsPrintedByTheNextOwnerOnceAndOnlyWhenRecorded) {
  const std::string roll = folder / "printer-COM1.roll";
  {
    PortMemory memory(folder.Path(), "COM1");
    ASSERT_TRUE(memory.Lock());
    VirtualPrinter printer;
    memory.Load(printer, nullptr, std::cerr);
    ASSERT_EQ(printer.OpenPort("COM1", 9600), kOk);
    ASSERT_EQ(printer.BeginReceipt(0), kOk);
    ASSERT_EQ(AddLine(printer, 1, "Chleb", "4.00"), kOk);
    ASSERT_EQ(End(printer, "4.00"), kOk);
    // Made after Lock has checked the port's files. Save gets as far as the state, fails on the
    // roll and leaves the print file behind.
    std::filesystem::create_directory(roll);  // the roll cannot take it now, as if the process died here
    EXPECT_FALSE(memory.Save(printer));
    std::filesystem::remove(roll);
  }
  EXPECT_EQ(NextRun().CompletedReceipts, 1);  // recorded; a look without the port's lock leaves the roll be
  EXPECT_EQ(ReadBytes(roll), std::nullopt);
  // The first owner must complete the print and the second must find nothing left to add.
  for (int owner = 1; owner <= 2; ++owner) {
    PortMemory memory(folder.Path(), "COM1");
    ASSERT_TRUE(memory.Lock());
    // A look without the lock, before the owner loads, must leave the print file for the owner.
    NextRun();
    VirtualPrinter printer;
    memory.Load(printer, nullptr, std::cerr);
  }
  const std::string printed = ReadBytes(roll).value_or("");
  EXPECT_THAT(printed, HasSubstr("nr 1\nChleb\n"));
  // The first and the last occurrence are the same one, so the receipt was printed once.
  EXPECT_EQ(printed.find("PARAGON FISKALNY"), printed.rfind("PARAGON FISKALNY"));
  EXPECT_FALSE(std::filesystem::exists(folder / "printer-COM1.print"));

  WriteBytes(folder / "printer-COM1.print", "next-receipt 3\nPARAGON FISKALNY nr 2\n");  // its state never came
  PortMemory memory(folder.Path(), "COM1");
  ASSERT_TRUE(memory.Lock());
  VirtualPrinter printer;
  memory.Load(printer, nullptr, std::cerr);
  EXPECT_EQ(ReadBytes(roll), printed);
  EXPECT_FALSE(std::filesystem::exists(folder / "printer-COM1.print"));
}

}  // namespace
}  // namespace virtual_printer
