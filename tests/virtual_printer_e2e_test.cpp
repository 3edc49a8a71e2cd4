// The driver against the virtual printer that remembers its ports between runs, driven by its tool as a
// host developer drives it: what the host reads for each situation, and what the printer keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "substitute/port_memory.h"
#include "tests/remembering_printer.h"

namespace {

using ::testing::HasSubstr;

TEST_F(RememberingPrinterTest, AGoodReceiptIsRegisteredAndPrintedOnTheRoll) {
  for (int run = 1; run <= 2; ++run) {
    const DriverRun driver = fixture.Run({"1"});
    EXPECT_EQ(driver.Stderr, "");
    EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0));
  }
  const sim::VirtualPrinter printer = Printer();
  EXPECT_EQ(printer.CompletedReceipts, 2);
  EXPECT_EQ(printer.NextReceiptNumber, 3u);
  EXPECT_EQ(printer.SalesHundredths, (std::array<std::int64_t, 7>{1800, 800, 0, 0, 0, 0, 0}));
  const std::string roll = Roll();
  EXPECT_THAT(roll, HasSubstr("PARAGON FISKALNY                    nr 2\n                                  000123\n"
                              "Masło\n  2.000 x 4.50                    9.00 A\n"));
  EXPECT_THAT(roll, HasSubstr("SUMA PLN                           13.00\n"));
}

TEST_F(RememberingPrinterTest, EachSituationAHostMustHandle) {
  struct Case {
    std::string name;
    std::vector<std::string> tool;  // what the host developer sets up
    std::string status;
  };
  const std::string noAnswer = W("Brak odpowiedzi drukarki (wyłączona, off line) ?");
  const std::vector<Case> cases = {
      {"off-line", {"online", "off"}, Status(kNotPrinted, "OFF-LINE", "Drukarka nie jest on-line", 255, "-1")},
      {"paper out",
       {"paper", "off"},
       Status(kNotPrinted, "NO PAPER", W("Brak papieru lub akumulator rozładowany"), 255, "-1")},
      {"mechanism fault",
       {"mechanism", "fault"},
       Status(kNotPrinted, "MECHANISM", W("Błąd mechanizmu/sterownika"), 255, "-1")},
      {"in transaction", {"open"}, Status(kNotPrinted, "RECEIPT OPEN", "Drukarka jest w trybie transakcji", 255, "-1")},
      {"rejected line",
       {"fault", "LBTRSLN", "--call", "2", "--reject", "18"},
       Status(kNotPrinted, "REFUSED", W("Błędne oznaczenie stawki PTU"), 18)},
      {"timeout at the end", {"fault", "LBTRXEND1", "--timeout"}, Status(kUnknown, "NO ANSWER", noAnswer, 100)},
      {"end's answer lost",  // registered, but the driver cannot know: fiscal-printer resolve tells what it can
       {"fault", "LBTRXEND1", "--lost"},
       Status(kUnknown, "LIBRARY", W("Za długie oczekiwanie na odpowiedź (na odbiór całej ramki)"), 255, "-21")},
      {"failing close",
       {"fault", "Port_Close", "--result", "-1"},
       LaterStatus(kPrinted, "PORT CLOSE", W("Wystąpił błąd (ogólny)"), 255, "-1")},
  };
  for (const Case& c : cases) {
    Tool({"reset"});
    Tool(c.tool);
    std::filesystem::remove(fixture.File("STATUS.INI"));
    fixture.Run({"1"});
    EXPECT_EQ(fixture.Get("STATUS.INI"), c.status) << c.name;
  }
  // Port busy: another program holds the port.
  Tool({"reset"});
  sim::PortMemory holder(state.Path(), "COM1");
  ASSERT_TRUE(holder.Lock());
  std::filesystem::remove(fixture.File("STATUS.INI"));
  fixture.Run({"1"});
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kNotPrinted, "PORT", W("Błąd CreateFile (port)"), 255, "-4"));
}

TEST_F(RememberingPrinterTest, AReceiptKilledMidWayStaysOpenUntilCancelledAndOnlyRegisteredReceiptsCount) {
  Tool({"wire-time", "on"});  // a middle to kill in: each line takes its time on the wire
  fixture.Put("PARAGON.INI", JobWithPositions(40));
  fixture.Put("STATUS.INI", Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "16"));  // the previous receipt's
  const auto killed = fixture.Start({"1"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (killed->JournalSoFar().find("LBTRSLN({3,") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  killed->Kill();
  killed->Wait();
  EXPECT_EQ(fixture.Get("STATUS.INI"), UnfinishedStatus(kUnknown));
  Tool({"wire-time", "off"});

  fixture.Run({"1"});
  EXPECT_EQ(fixture.Get("STATUS.INI"),
            LaterStatus(kNotPrinted, "RECEIPT OPEN", "Drukarka jest w trybie transakcji", 255, "-1"));
  Tool({"cancel"});
  EXPECT_THAT(Roll(), HasSubstr("PARAGON ANULOWANY"));
  fixture.Run({"1"});
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0));

  const sim::VirtualPrinter printer = Printer();
  EXPECT_EQ(printer.CompletedReceipts, 1);
  EXPECT_EQ(printer.CancelledReceipts, 1);
  EXPECT_EQ(printer.SalesHundredths[0], 4000);  // the 40 lines of the completed receipt alone
}

TEST_F(RememberingPrinterTest, ManyDriversAtOnceLoseNothingAndEachTellsWhatBecameOfItsReceipt) {
  struct Host {
    std::string port;
    std::unique_ptr<DriverFixture> fixture = std::make_unique<DriverFixture>();
    std::unique_ptr<RunningDriver> run;
  };
  for (const std::string port : {"COM1", "COM2", "COM3"}) Tool({"--port", port.substr(3), "wire-time", "on"});
  std::vector<Host> hosts;
  for (const std::string port : {"1", "1", "1", "1", "2", "3"}) {
    Host host{port, std::make_unique<DriverFixture>(), nullptr};
    host.fixture->RememberPrinterIn(state.Path());
    host.fixture->Put("PARAGON.INI", JobWithPositions(5));  // with wire time, the runs overlap
    hosts.push_back(std::move(host));
  }
  for (Host& host : hosts) host.run = host.fixture->Start({host.port});
  int printedOnCom1 = 0;
  for (Host& host : hosts) {
    host.run->Wait();
    const std::string status = host.fixture->Get("STATUS.INI");
    if (host.port != "1") {
      EXPECT_EQ(status, Status(kPrinted, "NONE", "Operacja poprawna", 0)) << "COM" << host.port;
    } else if (status == Status(kPrinted, "NONE", "Operacja poprawna", 0)) {
      ++printedOnCom1;
    } else {
      EXPECT_EQ(status, Status(kNotPrinted, "PORT", W("Błąd CreateFile (port)"), 255, "-4"));  // the port was busy
    }
  }
  EXPECT_GE(printedOnCom1, 1);
  EXPECT_EQ(Printer("COM1").CompletedReceipts, printedOnCom1);
  EXPECT_EQ(Printer("COM1").NextReceiptNumber, static_cast<std::uint32_t>(printedOnCom1 + 1));
  EXPECT_EQ(Printer("COM1").SalesHundredths[0], printedOnCom1 * 500);
  std::cout << "COM1: " << printedOnCom1 << " of 4 drivers printed, the others found the port busy\n";
  for (const std::string port : {"COM2", "COM3"}) EXPECT_EQ(Printer(port).CompletedReceipts, 1) << port;
}

}  // namespace
