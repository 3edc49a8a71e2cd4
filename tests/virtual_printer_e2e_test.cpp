// The driver against the virtual printer that remembers its ports between runs, driven by its tool as a
// host developer drives it: what the host reads for each situation, and what the printer keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/user_language.h"
#include "tests/remembering_printer.h"
#include "virtual_printer/port_memory.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Today's rates on the factory printer: the sample's lines go to A (23 %), B (8 %) and G (exempt).
TEST_F(RememberingPrinterTest, TheSampleIsRegisteredUnderTodaysRatesAndPrintedOnTheRoll) {
  for (int run = 1; run <= 2; ++run) {
    const DriverRun driver = fixture.Run({"1"});
    EXPECT_EQ(driver.Stderr, "");
    EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0));
  }
  const virtual_printer::VirtualPrinter printer = Printer();
  EXPECT_EQ(printer.CompletedReceipts, 2);
  EXPECT_EQ(printer.NextReceiptNumber, 3u);
  EXPECT_EQ(printer.SalesHundredths, (std::array<std::int64_t, 7>{1800, 800, 0, 0, 0, 0, 500}));
  const std::string roll = Roll();
  EXPECT_THAT(roll, HasSubstr("PARAGON FISKALNY                    nr 2\n                                  000123\n"
                              "Masło\n  2.000 x 4.50                    9.00 A\n"
                              "Śliwki\n  1.250 x 3.20                    4.00 B\n"
                              "Znaczek pocztowy\n  1 x 2.50                        2.50 G\n"));
  EXPECT_THAT(roll, HasSubstr("PTU A 23.00 %                       1.68\n"));
  EXPECT_THAT(roll, HasSubstr("SPRZEDAŻ ZWOLNIONA G                2.50\n"));
  EXPECT_THAT(roll, HasSubstr("SUMA PLN                           15.50\n"));
}

// A printer closes no receipt without a sale line: the driver cancels it and tells the host.
TEST_F(RememberingPrinterTest, AMissingOrEmptyJobFileIsRefusedAndTheReceiptCancelled) {
  for (const bool missing : {true, false}) {
    if (missing) {
      std::filesystem::remove(fixture.File("PARAGON.INI"));
    } else {
      fixture.Put("PARAGON.INI", "");
    }
    std::filesystem::remove(fixture.File("STATUS.INI"));
    fixture.Run({"1"});
    EXPECT_EQ(fixture.Get("STATUS.INI"),
              Status(kNotPrinted.AfterEnd(), "REFUSED", W("Błędna liczba linii paragonu"), 23, "", ""))
        << (missing ? "missing" : "empty");
    EXPECT_THAT(Tool({"roll", "--last"}), HasSubstr("PARAGON ANULOWANY"));
  }
  const virtual_printer::VirtualPrinter printer = Printer();
  EXPECT_EQ(printer.CompletedReceipts, 0);
  EXPECT_EQ(printer.CancelledReceipts, 2);
  EXPECT_FALSE(printer.ReceiptOpen());
}

// A state folder that cannot be made is no busy port: Port_Open fails with -3, and the reason is told.
TEST_F(RememberingPrinterTest, AStateFolderThatCannotBeUsedFailsThePortOpenWithAFileError) {
  const std::string notAFolder = state / "file";
  WriteBytes(notAFolder, "");
  fixture.RememberPrinterIn(notAFolder + "/virtual-printer");
  const DriverRun run = fixture.Run({"1"});
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kNotPrinted, "PORT", W("Błąd CreateFile (plik)"), 255, "-3"));
  EXPECT_THAT(run.Stderr, HasSubstr("cannot use the state folder " + notAFolder + "/virtual-printer"));
}

// The program virtual-printer speaks the person's language (FISCAL_LANGUAGE here): its report and its refusals.
TEST_F(RememberingPrinterTest, TheToolSpeaksPolishToAPersonWhoReadsPolish) {
  const EnvironmentVariable polish(kLanguageVariable, "pl");
  const auto run = [this](const std::vector<std::string>& arguments) {
    DriverRun tool = fixture.RunProgram(VIRTUAL_PRINTER_TOOL_NAME, arguments);
    for (std::string* text : {&tool.Stdout, &tool.Stderr}) {  // Windows writes its text with CR LF
      text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    return tool;
  };

  const DriverRun status = run({"--port", "2", "status"});
  EXPECT_EQ(status.ExitCode, 0);
  EXPECT_EQ(status.Stderr, "");
  EXPECT_THAT(status.Stdout, StartsWith("COM2: drukarka wirtualna\n"
                                        "  drukarka          on-line, jest papier, mechanizm sprawny\n"
                                        "  transakcja        żadna nie jest otwarta\n"));
  EXPECT_THAT(status.Stdout, HasSubstr("\n    G  100.00 zwolniona                0.00\n"));

  const DriverRun cancel = run({"cancel"});
  EXPECT_EQ(cancel.ExitCode, 1);
  EXPECT_EQ(cancel.Stdout, "");
  EXPECT_EQ(cancel.Stderr, "virtual-printer: COM1: żadna transakcja nie jest otwarta\n");

  const DriverRun wrong = run({"online", "maybe"});
  EXPECT_EQ(wrong.ExitCode, 2);
  EXPECT_EQ(wrong.Stderr,
            "virtual-printer: SETTING: maybe nie jest jedną z wartości {on,off}\n"
            "Uruchom z --help, aby dowiedzieć się więcej.\n");
}

TEST_F(RememberingPrinterTest, EachSituationAHostMustHandle) {
  struct Case {
    std::string name;
    std::vector<std::string> tool;  // what the host developer sets up
    std::string status;
    std::vector<std::string> alsoTool = {};  // a second setting, when the situation needs one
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
       Status(kNotPrinted.AfterHeader(), "REFUSED", W("Błędne oznaczenie stawki PTU"), 18)},
      {"timeout at the header",  // nothing opened: fiscal-printer resolve makes it NOT PRINTED
       {"fault", "LBTRSHDR", "--timeout"},
       Status(kUnknown, "NO ANSWER", noAnswer, 100)},
      {"timeout at the end",
       {"fault", "LBTRXEND1", "--timeout"},
       Status(kUnknown.AfterEnd(), "NO ANSWER", noAnswer, 100)},
      {"end's answer lost",  // registered, but the driver cannot know: fiscal-printer resolve tells what it can
       {"fault", "LBTRXEND1", "--lost"},
       Status(kUnknown.AfterEnd(), "LIBRARY", W("Za długie oczekiwanie na odpowiedź (na odbiór całej ramki)"), 255,
              "-21")},
      {"a cancel answered 0 with nothing open, after the end's answer was lost",  // registered all the same
       {"cancel-when-closed", "ok"},
       Status(kUnknown.AfterEnd(), "LIBRARY", W("Za długie oczekiwanie na odpowiedź (na odbiór całej ramki)"), 255,
              "-21"),
       {"fault", "LBTRXEND1", "--lost"}},
      {"failing close",
       {"fault", "Port_Close", "--result", "-1"},
       LaterStatus(kPrinted, "PORT CLOSE", W("Wystąpił błąd (ogólny)"), 255, "-1")},
  };
  for (const Case& c : cases) {
    Tool({"reset"});
    Tool(c.tool);
    if (!c.alsoTool.empty()) Tool(c.alsoTool);
    std::filesystem::remove(fixture.File("STATUS.INI"));
    fixture.Run({"1"});
    EXPECT_EQ(fixture.Get("STATUS.INI"), c.status) << c.name;
  }
  // Port busy: another program holds the port.
  Tool({"reset"});
  virtual_printer::PortMemory holder(state.Path(), "COM1");
  ASSERT_TRUE(holder.Lock());
  std::filesystem::remove(fixture.File("STATUS.INI"));
  fixture.Run({"1"});
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kNotPrinted, "PORT", W("Błąd CreateFile (port)"), 255, "-4"));
}

// The rate table of the printers that the receipts of many 1.00 positions at 22 % are sold on.
const std::vector<std::string> kRatesOf22 = {"rates", "22.00", "07.00", "00.00", "**.**", "**.**", "**.**", "**.**"};

TEST_F(RememberingPrinterTest, AReceiptKilledMidWayStaysOpenUntilCancelledAndOnlyRegisteredReceiptsCount) {
  Tool(kRatesOf22);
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

  const virtual_printer::VirtualPrinter printer = Printer();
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
  for (const std::string port : {"COM1", "COM2", "COM3"}) {
    std::vector<std::string> rates = {"--port", port.substr(3)};
    rates.insert(rates.end(), kRatesOf22.begin(), kRatesOf22.end());
    Tool(rates);
    Tool({"--port", port.substr(3), "wire-time", "on"});
  }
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
      EXPECT_EQ(status, Status(kPrinted.On("COM" + host.port), "NONE", "Operacja poprawna", 0)) << "COM" << host.port;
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

// Kills the driver at random moments of a receipt, its end among them. After each kill a receipt left open is
// cancelled, as a shop does; then the roll shows each receipt that the counters hold, once, in order, as
// registered or cancelled: never one the counters do not hold, and never a number twice.
TEST_F(RememberingPrinterTest, TheRollAndTheCountersAgreeAfterKillsDuringTheEnd) {
  const auto started = std::chrono::steady_clock::now();
  fixture.Run({"1"});
  const auto runTime = std::chrono::steady_clock::now() - started;
  std::mt19937 random(14);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a failing moment comes again
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 12 / 10);
  for (int trial = 0; trial < 40; ++trial) {
    const auto running = fixture.Start({"1"});
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    running->Kill();
    running->Wait();
    if (Printer().ReceiptOpen()) Tool({"cancel"});
  }
  fixture.Run({"1"});  // a receipt the roll still owes is put on it when the port is next opened

  std::vector<unsigned long> numbers;
  int cancelled = 0;
  std::istringstream roll(Roll());
  for (std::string line; std::getline(roll, line);) {
    if (line.starts_with("PARAGON FISKALNY")) numbers.push_back(std::stoul(line.substr(line.rfind(' ') + 1)));
    if (line == "PARAGON ANULOWANY") ++cancelled;
  }
  const virtual_printer::VirtualPrinter printer = Printer();
  const int receipts = printer.CompletedReceipts + printer.CancelledReceipts;
  ASSERT_EQ(numbers.size(), static_cast<size_t>(receipts));
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i + 1);
  EXPECT_EQ(cancelled, printer.CancelledReceipts);
  EXPECT_EQ(printer.NextReceiptNumber, static_cast<std::uint32_t>(receipts + 1));
  std::cout << "40 kills: " << printer.CompletedReceipts << " registered, " << printer.CancelledReceipts
            << " cancelled\n";
}

}  // namespace
