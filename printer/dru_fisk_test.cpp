/*
 * Runs the fiscal printer object against a virtual printer and checks what it leaves behind: its
 * own state, the library calls it made and the text of STATUS.INI. A test plants a status, a
 * result or a failure of the n-th call of a library entry, runs a method and compares. Taking the
 * recorded calls also empties the record, so a check covers just the calls made since the last
 * taking.
 */
#include "printer/dru_fisk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform_error.h"
#include "tests/in_process_fixture.h"

using ::testing::ElementsAre;

class DruFiskTest : public InProcessTest {
 protected:
  // Drops the calls that opening records, so that a test sees just those of the method it runs.
  void OpenPrinter() {
    printer.OpenPort("COM1", 9600);
    TakeCalls();
  }
  TDruThermal printer;
};

TEST_F(DruFiskTest, CreationTakesTheReceiptIdAndWritesTheOutcomeOfAnUnfinishedRun) {
  // The job file has to exist before the object is built, because the constructor itself takes the
  // receipt id from it.
  WriteBytes("PARAGON.INI", "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n");
  const TDruThermal fresh;
  EXPECT_EQ(fresh.ReceiptId, "000123");
  EXPECT_EQ(fresh.LastResult, 0);
  EXPECT_EQ(fresh.RateLetter, '\0');
  // A run that stops before it writes anything more leaves this failure, 255 with
  // CAUSE=UNFINISHED, for the host to find.
  EXPECT_EQ(ReadBytes("STATUS.INI"),
            "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                W("\r\nERROR DESCRIPTION=Sterownik nie zakończył pracy\r\nERROR=255\r\n"
                  "CODE=\r\n[RECEIPT]\r\nSTATE=NOT PRINTED\r\nCAUSE=UNFINISHED\r\nEND=NOT SENT\r\n"));
}

struct DeviceCase {
  std::array<unsigned char, 3> printerStatus;
  std::array<unsigned char, 4> cashStatus;
  int32_t deviceState;
  bool cashRegisterAsked;
};

TEST_F(DruFiskTest, CheckDeviceFindsTheFirstProblemPrinterFirst) {
  // The first printer byte decides before the second and the second before the third: {0, 1, 1}
  // gives 999, and {1, 1, 1} gives 998, not 997. The cash register's third byte gives 996, but
  // only once the printer's own bytes show no problem. A first byte of 7 passes just as 1 does.
  const DeviceCase cases[] = {
      {{0, 1, 1}, {0, 0, 0, 0}, 999, false}, {{1, 0, 2}, {0, 0, 0, 0}, 997, false},
      {{1, 5, 0}, {0, 0, 0, 0}, 998, false}, {{1, 1, 1}, {0, 0, 1, 0}, 998, false},
      {{1, 0, 0}, {0, 0, 1, 0}, 996, true},  {{1, 0, 0}, {1, 1, 0, 1}, 0, true},
      {{7, 0, 0}, {0, 0, 0, 0}, 0, true},
  };
  OpenPrinter();
  for (const DeviceCase& c : cases) {
    virtual_printer::Printer().PrinterStatus = c.printerStatus;
    virtual_printer::Printer().CashRegisterStatus = c.cashStatus;
    printer.DeviceState = 0;
    printer.CheckDevice();
    EXPECT_EQ(printer.DeviceState, c.deviceState) << c.deviceState;
    EXPECT_EQ(printer.LastResult, c.deviceState == 0 ? 0 : -1) << c.deviceState;
    const auto entries = TakeEntries();
    EXPECT_EQ(entries.size(), c.cashRegisterAsked ? 2u : 1u) << c.deviceState;
  }
}

TEST_F(DruFiskTest, FailingStatusRequestLeavesNoDeviceStateAndItsCode) {
  OpenPrinter();
  Fail("GetStatus_Printer", 1, -20);
  // These bytes would give 999 if they were read; the failed request must keep them from being
  // judged.
  virtual_printer::Printer().PrinterStatus = {0, 0, 0};
  printer.CheckDevice();
  EXPECT_EQ(printer.DeviceState, 0);
  EXPECT_EQ(printer.LastResult, -20);
  EXPECT_THAT(TakeEntries(), ElementsAre("GetStatus_Printer"));
  Fail("GetStatus_CashRegister", 1, -6);
  virtual_printer::Printer().PrinterStatus = {1, 0, 0};
  printer.CheckDevice();
  EXPECT_EQ(printer.DeviceState, 0);
  EXPECT_EQ(printer.LastResult, -6);
}

TEST_F(DruFiskTest, FailedOpenSetsNoErrorMode) {
  Fail("Port_Open", 1, -4);
  printer.OpenPort("COM1", 9600);
  EXPECT_EQ(printer.LastResult, -4);
  EXPECT_THAT(TakeEntries(), ElementsAre("Port_Open"));
  // The failure was planted for the first call alone, so this open succeeds and LBSERM follows it.
  printer.OpenPort("COM1", 9600);
  EXPECT_EQ(printer.LastResult, 0);
  EXPECT_THAT(TakeEntries(), ElementsAre("Port_Open", "LBSERM"));
}

TEST_F(DruFiskTest, CheckErrorReportsOnceAndClearsTheResult) {
  OpenPrinter();
  printer.LastResult = -20;
  EXPECT_TRUE(printer.CheckError());
  EXPECT_EQ(printer.LastResult, 0);
  EXPECT_FALSE(printer.HasError());
  EXPECT_THAT(TakeEntries(), ElementsAre("LBERNRQ", "LBFSTRQ"));
  EXPECT_EQ(printer.ErrorDescr.PrinterError, 255);
  EXPECT_EQ(printer.ErrorDescr.LibraryResult, -20);
  EXPECT_FALSE(printer.CheckError());
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DruFiskTest, AfterATimeoutEveryCheckReportsNumber100WithoutAskingThePrinter) {
  OpenPrinter();
  EXPECT_EQ(TimeoutDialog(), 2);
  EXPECT_EQ(TimeoutDialog(), 2);
  EXPECT_TRUE(TimeoutAbort);
  EXPECT_TRUE(printer.CheckError());
  // Unlike a library code, 100 is not cleared by the check, so the next check reports it again.
  EXPECT_EQ(printer.LastResult, 100);
  EXPECT_TRUE(printer.CheckError());
  EXPECT_EQ(printer.ErrorDescr.PrinterError, 100);
  EXPECT_EQ(printer.ErrorDescr.InternalError, 0);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DruFiskTest, RegisteredCallbackIsWhatTheLibraryCallsOnATimeout) {
  SetTimeoutHandler();
  OpenPrinter();
  virtual_printer::Faults().Add({.entry = "LBTRSHDR", .call = 1, .timeout = true});
  printer.BeginReceipt();
  EXPECT_TRUE(TimeoutAbort);
  EXPECT_THAT(TakeCalls(), ElementsAre("LBTRSHDR(0) = -20 [timeout callback -> 2]"));
}

TEST_F(DruFiskTest, OnlyAFailingCloseReports) {
  OpenPrinter();
  const std::string before = ReadBytes("STATUS.INI").value_or("");
  printer.ClosePort();
  EXPECT_EQ(ReadBytes("STATUS.INI"), before);
  // The close above was call 1, so the failure is planted for call 2.
  Fail("Port_Close", 2, -8);
  printer.ClosePort();
  EXPECT_THAT(ReadBytes("STATUS.INI").value_or(""), ::testing::HasSubstr("INTERNAL ERROR=-8\r\n"));
}

TEST_F(DruFiskTest, WhatThePrinterSaidHoldsWhenItsWriteFailsAndTheWarningOnlyOnceWritten) {
  // A folder in place of the temporary file makes every write of STATUS.INI fail while the file stays as it is.
  std::filesystem::create_directory("STATUS.INI.tmp");
  EXPECT_THROW(printer.SetReceipt(TReceiptState::Unknown), FileError);
  // Unknown is the warning written ahead of the header: BeginReceipt sends no header when this
  // write throws, so the old state still holds.
  EXPECT_EQ(printer.Receipt, TReceiptState::NotPrinted);
  EXPECT_THROW(printer.SetReceipt(TReceiptState::Printed), FileError);
  EXPECT_EQ(printer.Receipt, TReceiptState::Printed);

  // Once the file can be written again, the registered receipt is reported as the success it is.
  std::filesystem::remove("STATUS.INI.tmp");
  printer.ReportRegisteredReceipt();
  const TIniFile status(".\\STATUS.INI");
  EXPECT_EQ(status.ReadValue("DRIVER STATUS", "ERROR", ""), "0");
  EXPECT_EQ(status.ReadValue("RECEIPT", "STATE", ""), "PRINTED");
  EXPECT_EQ(status.ReadValue("RECEIPT", "CAUSE", ""), "NONE");
}
