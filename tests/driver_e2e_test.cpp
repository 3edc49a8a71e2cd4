// The built driver run as a host runs it: job file in, status file, run log and printer calls out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/expected_files.h"
#include "virtual_printer/journal_format.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Runs the driver against a scripted printer, then compares the journal of library calls,
// STATUS.INI, the archived log, stderr and the exit code with expected values. A script is kRates
// plus fault directives, handed to fixture.Run with the command-line arguments. The two worked
// examples pin full calls and log lines; the Outcome table then runs each row in both command sets
// and compares call names only. The remaining tests cover arguments, codes, file handling and odd
// job files. Files stay in the fixture between runs of one test, so a later run meets the
// STATUS.INI of the one before.
TEST_F(DriverRunTest, WorkedExampleInTheNewCommandSet) {
  EnableLog();
  const DriverRun run = fixture.Run({"2"}, kRates);

  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stderr, "");
  // The rate texts put 22.00 in slot A and 07.00 in slot B, hence the letters in the two lines.
  // The values add up to the total sent: 2.000 x 4.50 = 9.00 and 1.250 x 3.20 = 4.00 give 13.00.
  // The journal spells a non-ASCII byte as an escape of four characters, while the log below holds
  // the byte itself.
  EXPECT_THAT(
      run.Calls,
      ElementsAre(
          "SetTimeoutDialogFunc(callback) = 0", "Port_Open(\"COM2\", 9600) = 0", "LBSERM(3) = 0",
          "GetStatus_Printer() = 0 -> [1,0,0]", "GetStatus_CashRegister() = 0 -> [0,0,0,0]",
          "LBFSTRQ(zeroed) = 0 -> [\"22.00\", \"07.00\", \"00.00\", \"**.**\", \"**.**\", \"**.**\", \"**.**\"]",
          "LBTRSHDR(0) = 0",
          "LBTRSLN({1, 0, \"Mas\\x92o\", 0, \"2.000\", 'A', 0, \"4.50\", 0, \"9.00\", 0, \"0.00\"}) = 0",
          "LBTRSLN({2, 0, \"\\x98liwki\", 0, \"1.250\", 'B', 0, \"3.20\", 0, \"4.00\", 0, \"0.00\"}) = 0",
          "LBTRXEND1({[0,0,0,0,0,0,0], 1, 0, 0, 0, &0, \"\", \"\", \"000123\", 0, 0, 0, {0, \"0\"}, 0, "
          "{0, \"0\"}, 0, \"13.00\", 0, \"13.00\", 0, \"0\", 0, \"0\", {0, \"0\"}, 0, \"0\", {0, \"0\"}, "
          "{0, \"0\"}}) = 0",
          "LBERNRQ() = 0 -> 0",
          "LBFSTRQ(zeroed) = 0 -> [\"22.00\", \"07.00\", \"00.00\", \"**.**\", \"**.**\", \"**.**\", \"**.**\"]",
          "Port_Close() = 0"));
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted.On("COM2"), "NONE", "Operacja poprawna", 0));
  // The log does not mirror the calls one to one. The rate query before the header leaves two
  // equal lines here and one in the old set, and the query after the end leaves none. The texts
  // are joined with an asterisk, so an unused rate shows as a run of stars around a dot.
  EXPECT_EQ(fixture.Get("PARAGONY/LOG/000123.log"),
            CrLf({"Nowa homologacja", "Otwierany port: COM2 Powodzenie",
                  "(NH) Odczyt stawek: 22.00*07.00*00.00***.*****.*****.*****.**",
                  "(NH) Odczyt stawek: 22.00*07.00*00.00***.*****.*****.*****.**", "Dekodowanie stawek: 22*A",
                  "(NH) Linia paragonu:   1*Mas\x92o*2.000*4.50*9.00*A", "Dekodowanie stawek: 7*B",
                  "(NH) Linia paragonu:   2*\x98liwki*1.250*3.20*4.00*B",
                  W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), "Koniec paragonu"}));
  // The run log is written as drv.log and ends up under the receipt's number in the archive, so
  // the working name is gone after the run.
  EXPECT_EQ(fixture.Get("drv.log"), "<missing>");
}

// The old set completes the receipt with LBTREXIT_A, the command that in another mode cancels it.
// The call carries the total 13.00 but no receipt number, though 000123 still names the archived
// log. The rate query answers with a count, 6, and as many texts, one fewer than in the new set.
TEST_F(DriverRunTest, WorkedExampleInTheOldCommandSet) {
  EnableLog();
  const DriverRun run = fixture.Run({"3", "S"}, kRates);

  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(
      run.Calls,
      ElementsAre("SetTimeoutDialogFunc(callback) = 0", "Port_Open(\"COM3\", 9600) = 0", "LBSERM(3) = 0",
                  "GetStatus_Printer() = 0 -> [1,0,0]", "GetStatus_CashRegister() = 0 -> [0,0,0,0]",
                  "O_LBFSTRQ(0, zeroed) = 0 -> 6, [\"22.00\", \"07.00\", \"00.00\", \"**.**\", \"**.**\", \"**.**\"]",
                  "LBTRSHDR(0) = 0",
                  "O_LBTRSLN({1, 0, \"Mas\\x92o\", 0, \"2.000\", 'A', 0, \"4.50\", 0, \"9.00\", 0, \"0.00\"}) = 0",
                  "O_LBTRSLN({2, 0, \"\\x98liwki\", 0, \"1.250\", 'B', 0, \"3.20\", 0, \"4.00\", 0, \"0.00\"}) = 0",
                  "LBTREXIT_A({1, 0, \"101\", 0, \"0.00\", 0, \"13.00\"}) = 0", "LBERNRQ() = 0 -> 0",
                  "O_LBFSTRQ(0, zeroed) = 0 -> 6, [\"22.00\", \"07.00\", \"00.00\", \"**.**\", \"**.**\", \"**.**\"]",
                  "Port_Close() = 0"));
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted.On("COM3").InOldSet(), "NONE", "Operacja poprawna", 0));
  EXPECT_EQ(fixture.Get("PARAGONY/LOG/000123.log"),
            CrLf({"Stara homologacja", "Otwierany port: COM3 Powodzenie",
                  "(SH) Odczyt stawek: 22.00*07.00*00.00***.*****.*****.**", "Dekodowanie stawek: 22*A",
                  "(SH) Linia paragonu:   1*Mas\x92o*2.000*4.50*9.00*A", "Dekodowanie stawek: 7*B",
                  "(SH) Linia paragonu:   2*\x98liwki*1.250*3.20*4.00*B",
                  W("(MyTransExit_A)Zakończenie transakcji:   1*13.00"), "Koniec paragonu"}));
}

// One row of the run's outcomes: what the printer does, which calls follow, what the host reads.
struct Outcome {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Directives appended to kRates: "fail LBTRSLN 2 -25 18" makes the second LBTRSLN answer -25
  // with error number 18. A directive names one library function, so a fault in a command that
  // differs between the sets needs a line for each, while GetStatus_Printer needs just one.
  std::string script;
  std::vector<std::string> newSetCalls;
  std::string status;
  // Compared with the end of the log only, so a row can start at the line where its outcome begins
  // to show.
  std::vector<std::string> lastLogLines;      // new command set
  // A row needs its own list wherever LBTREXIT_A fails, because the driver then also calls
  // ErrorMessage, which no renaming would add. Since an empty list asks for the derived one, a row
  // cannot use it to expect no calls.
  std::vector<std::string> oldSetCalls = {};  // when empty: the new set's calls with the old set's commands
};

// GoogleTest finds this through argument-dependent lookup when it prints a row; without it the
// struct would be shown as raw bytes.
void PrintTo(const Outcome& outcome, std::ostream* os) { *os << outcome.name; }

// Renames in place on its own copy of the list. Completion and cancel both become LBTREXIT_A, so
// the result cannot tell which of them was called; LBTRSHDR, LBERNRQ and the port and status calls
// are common to both sets and stay.
std::vector<std::string> OldSet(std::vector<std::string> calls) {
  for (auto& c : calls) {
    if (c == "LBFSTRQ")
      c = "O_LBFSTRQ";
    else if (c == "LBTRSLN")
      c = "O_LBTRSLN";
    else if (c == "LBTRXEND1" || c == "LBTREXITCAN")
      c = "LBTREXIT_A";
  }
  return calls;
}

const std::vector<std::string> kOpened = {"SetTimeoutDialogFunc", "Port_Open", "LBSERM", "GetStatus_Printer",
                                          "GetStatus_CashRegister"};

std::vector<std::string> Then(std::vector<std::string> calls, const std::vector<std::string>& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

class OutcomeTest : public DriverRunTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(OutcomeTest, NewCommandSet) {
  EnableLog();
  const Outcome& o = GetParam();
  const DriverRun run = fixture.Run({}, kRates + o.script);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_THAT(Entries(run.Calls), ElementsAreArray(o.newSetCalls)) << ::testing::PrintToString(run.Calls);
  EXPECT_EQ(fixture.Get("STATUS.INI"), o.status);
  const std::string log = fixture.Get("PARAGONY/LOG/000123.log");
  EXPECT_THAT(log, ::testing::EndsWith(CrLf(o.lastLogLines)));
  EXPECT_THAT(log, ::testing::StartsWith("Nowa homologacja\r\n"));
}

TEST_P(OutcomeTest, OldCommandSet) {
  const Outcome& o = GetParam();
  // The command set is the second argument, so the port has to be given too; 1 gives the same COM1
  // as the run without arguments. The log is not turned on, because the table's log lines belong
  // to the new set.
  const DriverRun run = fixture.Run({"1", "s"}, kRates + o.script);
  EXPECT_EQ(run.ExitCode, 0);
  const auto expected = o.oldSetCalls.empty() ? OldSet(o.newSetCalls) : o.oldSetCalls;
  EXPECT_THAT(Entries(run.Calls), ElementsAreArray(expected)) << ::testing::PrintToString(run.Calls);
  EXPECT_EQ(fixture.Get("STATUS.INI"), InOldSet(o.status));
}

const std::vector<std::string> kReport = {"LBERNRQ", "LBFSTRQ"};

// In these rows a call that fails before the receipt is complete is followed by LBERNRQ, a rate
// query, a cancel and Port_Close. A bad status answer, such as no paper, skips the cancel, and
// after a timeout only Port_Close follows. A failed Port_Close brings a second report unless a
// timeout came first. The receipt's state depends on what the answers prove: -25 with error 27 at
// the end is a refusal, so kNotPrinted, while -25 with number 0 or a lost answer leaves kUnknown,
// even though the cancel was answered 0.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeTest,
    ::testing::Values(
        Outcome{
            "PortDoesNotOpen",
            "fail Port_Open 1 -4\n",
            {"SetTimeoutDialogFunc", "Port_Open", "LBERNRQ", "LBFSTRQ", "LBTREXITCAN", "Port_Close"},
            Status(kNotPrinted, "PORT", W("Błąd CreateFile (port)"), 255, "-4"),
            {W("Otwierany port: COM1 Błąd"), W("(NH) Odwołanie transakcji: *"), "Koniec paragonu"},
            // the old set's cancel shows the library's notice when it fails
            {"SetTimeoutDialogFunc", "Port_Open", "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "ErrorMessage", "Port_Close"}},
        Outcome{"PrinterNotOnLine",
                "printer-status 0 1 1\n",
                Then({"SetTimeoutDialogFunc", "Port_Open", "LBSERM", "GetStatus_Printer"},
                     {"LBERNRQ", "LBFSTRQ", "Port_Close"}),
                Status(kNotPrinted, "OFF-LINE", "Drukarka nie jest on-line", 255, "-1"),
                {"Otwierany port: COM1 Powodzenie", "Koniec paragonu"}},
        Outcome{"NoPaper",
                "printer-status 1 5 0\n",
                Then({"SetTimeoutDialogFunc", "Port_Open", "LBSERM", "GetStatus_Printer"},
                     {"LBERNRQ", "LBFSTRQ", "Port_Close"}),
                Status(kNotPrinted, "NO PAPER", W("Brak papieru lub akumulator rozładowany"), 255, "-1"),
                {"Otwierany port: COM1 Powodzenie", "Koniec paragonu"}},
        Outcome{"MechanismFault",
                "printer-status 1 0 2\n",
                Then({"SetTimeoutDialogFunc", "Port_Open", "LBSERM", "GetStatus_Printer"},
                     {"LBERNRQ", "LBFSTRQ", "Port_Close"}),
                Status(kNotPrinted, "MECHANISM", W("Błąd mechanizmu/sterownika"), 255, "-1"),
                {"Otwierany port: COM1 Powodzenie", "Koniec paragonu"}},
        Outcome{"TransactionInProgress",
                "cash-status 1 1 1 1\n",
                Then(kOpened, {"LBERNRQ", "LBFSTRQ", "Port_Close"}),
                Status(kNotPrinted, "RECEIPT OPEN", "Drukarka jest w trybie transakcji", 255, "-1"),
                {"Otwierany port: COM1 Powodzenie", "Koniec paragonu"}},
        Outcome{"StatusQueryFails",
                "fail GetStatus_Printer 1 -20\n",
                {"SetTimeoutDialogFunc", "Port_Open", "LBSERM", "GetStatus_Printer", "LBERNRQ", "LBFSTRQ",
                 "LBTREXITCAN", "Port_Close"},
                Status(kNotPrinted, "LIBRARY", W("Zupełny brak odpowiedzi (w wyznaczonym czasie)"), 255, "-20"),
                {"Otwierany port: COM1 Powodzenie", W("(NH) Odwołanie transakcji: *"), "Koniec paragonu"},
                {"SetTimeoutDialogFunc", "Port_Open", "LBSERM", "GetStatus_Printer", "LBERNRQ", "O_LBFSTRQ",
                 "LBTREXIT_A", "ErrorMessage", "Port_Close"}},
        Outcome{"RateQueryFails",
                "fail LBFSTRQ 1 -21\nfail O_LBFSTRQ 1 -21\n",
                Then(kOpened, {"LBFSTRQ", "LBERNRQ", "LBFSTRQ", "LBTREXITCAN", "Port_Close"}),
                Status(kNotPrinted, "RATE TABLE", W("Za długie oczekiwanie na odpowiedź (na odbiór całej ramki)"), 255,
                       "-21"),
                {"Otwierany port: COM1 Powodzenie", W("(NH) Odwołanie transakcji: *"), "Koniec paragonu"},
                Then(kOpened, {"O_LBFSTRQ", "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "ErrorMessage", "Port_Close"})},
        Outcome{"HeaderFails",
                "fail LBTRSHDR 1 -8\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBERNRQ", "LBFSTRQ", "LBTREXITCAN", "Port_Close"}),
                // -8: the header may have reached the printer, and the cancel finds nothing open: UNKNOWN
                Status(kUnknown, "LIBRARY", W("Błąd funkcji WriteFile (port)"), 255, "-8"),
                {W("(NH) Odwołanie transakcji: *"), "Koniec paragonu"},
                Then(kOpened,
                     {"O_LBFSTRQ", "LBTRSHDR", "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "ErrorMessage", "Port_Close"})},
        Outcome{"LineRejectedByThePrinter",
                "fail LBTRSLN 2 -25 18\nfail O_LBTRSLN 2 -25 18\n",
                Then(kOpened,
                     {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBERNRQ", "LBFSTRQ", "LBTREXITCAN", "Port_Close"}),
                Status(kNotPrinted.AfterHeader(), "REFUSED", W("Błędne oznaczenie stawki PTU"), 18),
                {"(NH) Linia paragonu:   2*\x98liwki*1.250*3.20*4.00*B", W("(NH) Odwołanie transakcji: *"),
                 "Koniec paragonu"}},
        Outcome{"EndFails",
                "fail LBTRXEND1 1 -25 27\nfail LBTREXIT_A 1 -25 27\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "LBFSTRQ",
                               "LBTREXITCAN", "Port_Close"}),
                Status(kNotPrinted.AfterEnd(), "REFUSED", W("Błędna suma całkowita"), 27),
                {W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), W("(NH) Odwołanie transakcji: *"),
                 "Koniec paragonu"},
                Then(kOpened, {"O_LBFSTRQ", "LBTRSHDR", "O_LBTRSLN", "O_LBTRSLN", "LBTREXIT_A", "ErrorMessage",
                               "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "Port_Close"})},
        Outcome{"EndAnswerLostAndTheCancelAnswered0",
                // The printer registered the receipt; a cancel answered 0 proves only that nothing is open now.
                "lose LBTRXEND1 1 -21\nlose LBTREXIT_A 1 -21\nfail LBTREXITCAN 1 0\nfail LBTREXIT_A 2 0\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "LBFSTRQ",
                               "LBTREXITCAN", "Port_Close"}),
                Status(kUnknown.AfterEnd(), "LIBRARY", W("Za długie oczekiwanie na odpowiedź (na odbiór całej ramki)"),
                       255, "-21"),
                {W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), W("(NH) Odwołanie transakcji: *"),
                 "Koniec paragonu"},
                Then(kOpened, {"O_LBFSTRQ", "LBTRSHDR", "O_LBTRSLN", "O_LBTRSLN", "LBTREXIT_A", "ErrorMessage",
                               "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "Port_Close"})},
        Outcome{"EndNeverSentThenCancelled",
                "fail LBTRXEND1 1 -10\nfail LBTREXIT_A 1 -10\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "LBFSTRQ",
                               "LBTREXITCAN", "Port_Close"}),
                Status(kNotPrinted.AfterEnd(), "LIBRARY",
                       W("Port nie został otwarty, a próbowano wysłać lub odebrać dane"), 255, "-10"),
                {W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), W("(NH) Odwołanie transakcji: *"),
                 "Koniec paragonu"},
                Then(kOpened, {"O_LBFSTRQ", "LBTRSHDR", "O_LBTRSLN", "O_LBTRSLN", "LBTREXIT_A", "ErrorMessage",
                               "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "Port_Close"})},
        Outcome{"EndRefusedWithoutAnErrorNumber",
                // -25 and then error number 0: the printer's word is not whole, so the cancel taken proves nothing.
                "fail LBTRXEND1 1 -25 0\nfail LBTREXIT_A 1 -25 0\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "LBFSTRQ",
                               "LBTREXITCAN", "Port_Close"}),
                Status(kUnknown.AfterEnd(), "LIBRARY", W("Zasygnalizowano błąd wykonania rozkazu (*1)"), 255, "-25"),
                {W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), W("(NH) Odwołanie transakcji: *"),
                 "Koniec paragonu"},
                Then(kOpened, {"O_LBFSTRQ", "LBTRSHDR", "O_LBTRSLN", "O_LBTRSLN", "LBTREXIT_A", "ErrorMessage",
                               "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "Port_Close"})},
        Outcome{"AStaleErrorNumberAfterThePrint",
                // The printer's number goes into [DRIVER STATUS] as ever; [RECEIPT] tells the receipt registered.
                "fail LBERNRQ 1 0 18\n",
                Then(kOpened,
                     {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "LBFSTRQ", "Port_Close"}),
                Status(kPrinted, "NONE", W("Błędne oznaczenie stawki PTU"), 18),
                {W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), "Koniec paragonu"}},
        Outcome{"TheErrorNumberRequestTimesOutAfterThePrint",
                "timeout LBERNRQ 1 0\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "Port_Close"}),
                Status(kPrinted, "NONE", "Operacja poprawna", 0),
                {W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), "Koniec paragonu"}},
        Outcome{"ThePortNeitherOpensNorCloses",
                "fail Port_Open 1 -4\nfail Port_Close 1 -10\n",
                {"SetTimeoutDialogFunc", "Port_Open", "LBERNRQ", "LBFSTRQ", "LBTREXITCAN", "Port_Close", "LBERNRQ",
                 "LBFSTRQ"},
                LaterStatus(kNotPrinted, "PORT", W("Port nie został otwarty, a próbowano wysłać lub odebrać dane"), 255,
                            "-10"),
                {W("Otwierany port: COM1 Błąd"), W("(NH) Odwołanie transakcji: *"), "Koniec paragonu"},
                {"SetTimeoutDialogFunc", "Port_Open", "LBERNRQ", "O_LBFSTRQ", "LBTREXIT_A", "ErrorMessage",
                 "Port_Close", "LBERNRQ", "O_LBFSTRQ"}},
        Outcome{"AllWell",
                "",
                Then(kOpened,
                     {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "LBFSTRQ", "Port_Close"}),
                Status(kPrinted, "NONE", "Operacja poprawna", 0),
                {W("(NH) Zakończenie transakcji: **000123*13.00*13.00"), "Koniec paragonu"}},
        Outcome{"CloseFailsAfterAllWell",
                "fail Port_Close 1 -1\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "LBTRXEND1", "LBERNRQ", "LBFSTRQ",
                               "Port_Close", "LBERNRQ", "LBFSTRQ"}),
                LaterStatus(kPrinted, "PORT CLOSE", W("Wystąpił błąd (ogólny)"), 255, "-1"),
                {"Koniec paragonu"}},
        Outcome{"TimeoutDuringALine",
                "timeout LBTRSLN 2\ntimeout O_LBTRSLN 2\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRSLN", "LBTRSLN", "Port_Close"}),
                Status(kUnknown, "NO ANSWER", W("Brak odpowiedzi drukarki (wyłączona, off line) ?"), 100),
                {"(NH) Linia paragonu:   2*\x98liwki*1.250*3.20*4.00*B", "Koniec paragonu"}},
        Outcome{"TimeoutAndFailingClose",
                "timeout LBTRSHDR 1\nfail Port_Close 1 -1\n",
                Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "Port_Close"}),
                Status(kUnknown, "NO ANSWER", W("Brak odpowiedzi drukarki (wyłączona, off line) ?"), 100),
                {"(NH) Odczyt stawek: 22.00*07.00*00.00***.*****.*****.*****.**", "Koniec paragonu"}}),
    [](const ::testing::TestParamInfo<Outcome>& row) { return std::string(row.param.name); });

// The timeout comes before LBTRSHDR, so no receipt can have been begun and the state is
// kNotPrinted; the table's row with a timeout in LBTRSHDR itself gives kUnknown. The error value
// is 100 in both cases, and only Port_Close is still called.
TEST_F(DriverRunTest, TimeoutDuringTheRateQueryIsReportedTwiceAndNothingFollows) {
  const DriverRun run = fixture.Run({}, kRates + "timeout LBFSTRQ 1\n");
  EXPECT_THAT(Entries(run.Calls), ElementsAreArray(Then(kOpened, {"LBFSTRQ", "Port_Close"})));
  EXPECT_EQ(fixture.Get("STATUS.INI"),
            Status(kNotPrinted, "NO ANSWER", W("Brak odpowiedzi drukarki (wyłączona, off line) ?"), 100));
}

// The number comes from the LBERNRQ that follows the failed header: 3 goes into the status in
// place of 255, and the library code -25 is left out. It has no text of its own, hence the
// unknown-error description. With number 0, as in the row EndRefusedWithoutAnErrorNumber, 255 and
// -25 stay.
TEST_F(DriverRunTest, PrinterErrorNumberWinsOverTheLibraryCode) {
  const DriverRun run = fixture.Run({}, kRates + "fail LBTRSHDR 1 -25\nfail LBERNRQ 1 0 3\n");
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kNotPrinted.AfterHeader(), "REFUSED", W("Błąd nieznany"), 3));
}

// A code the driver has no text for is described as an unknown error, with the code itself kept
// beside 255. The two codes differ in what they mean for the receipt: -15 leaves it kUnknown,
// -917502 gives kNotPrinted.
TEST_F(DriverRunTest, LibraryCodeWithoutATextIsNotDescribedAsSuccess) {
  fixture.Run({}, kRates + "fail LBTRSHDR 1 -15\n");
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kUnknown, "LIBRARY", W("Błąd nieznany"), 255, "-15"));
  // In hexadecimal the code is 0xFFF20002. This run finds the first one's report in STATUS.INI,
  // which is why LaterStatus builds the expected text.
  fixture.Run({}, kRates + "fail LBTRSHDR 1 -917502\n");  // kind 0xFFF2: outside the parameter kinds
  EXPECT_EQ(fixture.Get("STATUS.INI"),
            LaterStatus(kNotPrinted.AfterHeader(), "LIBRARY", W("Błąd nieznany"), 255, "-917502"));
}

// The code is read in halves: the upper one, 0xE000, selects the text, and the lower one, 2,
// counts parameters from zero, so the message names parameter 3.
TEST_F(DriverRunTest, ParameterErrorNamesTheParameter) {
  fixture.Run({}, kRates + "fail LBTRSHDR 1 -536870910\n");  // 0xE0000002
  EXPECT_EQ(fixture.Get("STATUS.INI"),
            Status(kNotPrinted.AfterHeader(), "LIBRARY", W("Nieprawidłowa wartość parametru (parametr nr.   3)"), 255,
                   "-536870910"));
}

// COM is put before the argument whatever it holds: 10 gives COM10 and COM3 gives COMCOM3. The
// driver does not judge the name; the printer answers -4 for one outside COM1 to COM256.
TEST_F(DriverRunTest, PortArgumentGoesToTheLibraryUnchanged) {
  for (const std::string port : {"10", "COM3"}) {
    const DriverRun run = fixture.Run({port}, kRates);
    // Calls[0] is SetTimeoutDialogFunc and Calls[1] the opening of the port. This check has to
    // stop the test, because indexing a shorter vector is undefined.
    ASSERT_GE(run.Calls.size(), 2u);
    const std::optional<virtual_printer::JournalCall> open = virtual_printer::ParseJournalLine(run.Calls[1]);
    ASSERT_TRUE(open.has_value()) << run.Calls[1];
    EXPECT_EQ(open->entry, "Port_Open");
    EXPECT_EQ(open->arguments, "\"COM" + port + "\", 9600");
  }
}

// Of the texts tried, s, S and sS select the old set; Ss, ss and SS do not, so a comparison that
// ignores case would fail here. The others, among them an empty argument, leave the new set in
// force.
TEST_F(DriverRunTest, SecondArgumentSelectsTheCommandSet) {
  struct Case {
    std::string argument;
    bool oldSet;
  };
  for (const Case& c : std::vector<Case>{{"s", true},
                                         {"S", true},
                                         {"sS", true},
                                         {"Ss", false},
                                         {"ss", false},
                                         {"SS", false},
                                         {"x", false},
                                         {"-s", false},
                                         {"", false}}) {
    const DriverRun run = fixture.Run({"1", c.argument}, kRates);
    const auto entries = Entries(run.Calls);
    const bool usedOldSet = std::find(entries.begin(), entries.end(), "O_LBTRSLN") != entries.end();
    EXPECT_EQ(usedOldSet, c.oldSet) << "argument '" << c.argument << "'";
    EXPECT_EQ(fixture.Get("STATUS.INI"),
              Status(c.oldSet ? kPrinted.InOldSet() : kPrinted, "NONE", "Operacja poprawna", 0))
        << c.argument;
  }
}

// The driver sends a receipt without lines, which the printer refuses to end (23): it is cancelled.
TEST_F(DriverRunTest, NoJobFileSendsAnEmptyReceiptThatThePrinterRefuses) {
  std::filesystem::remove(fixture.File("PARAGON.INI"));
  const DriverRun run = fixture.Run({}, kRates);
  EXPECT_THAT(Entries(run.Calls), ElementsAreArray(Then(kOpened, {"LBFSTRQ", "LBTRSHDR", "LBTRXEND1", "LBERNRQ",
                                                                  "LBFSTRQ", "LBTREXITCAN", "Port_Close"})));
  // The end is the eighth call: five from kOpened, the rate query and the header come before it.
  // Its receipt number is empty and its sums are "0", because there is no job to take them from.
  EXPECT_THAT(run.Calls[7], HasSubstr("\"\", \"\", \"\", 0, 0, 0, {0, \"0\"}, 0, {0, \"0\"}, 0, \"0\", 0, \"0\""));
  EXPECT_EQ(fixture.Get("STATUS.INI"),
            Status(kNotPrinted.AfterEnd(), "REFUSED", W("Błędna liczba linii paragonu"), 23, "", ""));
}

// Values are replaced where they stand: ERROR goes from 5 to 0 and CODE from 99 to 17 without
// moving. INTERNAL ERROR is removed, since a run without a library error has no code to report.
// The [HOST] section is kept as it is, and the receipt's section, absent before, comes last.
TEST_F(DriverRunTest, EarlierStatusKeysKeepTheirPlacesAndOtherContentStays) {
  fixture.Put("STATUS.INI",
              "[HOST]\r\nNOTE=keep me\r\n[DRIVER STATUS]\r\nERROR=5\r\nINTERNAL ERROR=-3\r\n"
              "ERROR DESCRIPTION=old\r\nVERSION=1.0\r\nCODE=99\r\n");
  fixture.Run({}, kRates);
  EXPECT_EQ(fixture.Get("STATUS.INI"),
            "[HOST]\r\nNOTE=keep me\r\n[DRIVER STATUS]\r\nERROR=0\r\n"
            "ERROR DESCRIPTION=Operacja poprawna\r\nVERSION=" +
                kVersion + "\r\nCODE=17\r\n" + ReceiptSection(kPrinted, "NONE"));
}

// The driver does not create PARAGONY itself; its absence is what turns logging off. An older
// drv.log is then neither emptied nor removed.
TEST_F(DriverRunTest, LoggingIsOffWithoutTheArchiveDirectory) {
  fixture.Put("drv.log", "older log");
  fixture.Run({}, kRates);
  EXPECT_EQ(fixture.Get("drv.log"), "older log");
  EXPECT_EQ(fixture.Get("PARAGONY"), "<missing>");
}

// The slash, the space and the dots of the receipt number each become a dollar sign, so A/B 1.2 is
// archived as A$B$1$2.log.
TEST_F(DriverRunTest, ArchiveNameIsCleanedAndAnOlderArchiveReplaced) {
  EnableLog();
  std::filesystem::create_directory(fixture.File("PARAGONY/LOG"));
  fixture.Put("PARAGONY/LOG/A$B$1$2.log", "older archive");
  std::string job = WorkedExampleJob();
  job.replace(job.find("Paragon 000123"), 14, "Paragon A/B 1.2");
  fixture.Put("PARAGON.INI", job);
  fixture.Run({}, kRates);
  EXPECT_THAT(fixture.Get("PARAGONY/LOG/A$B$1$2.log"), ::testing::StartsWith("Nowa homologacja\r\n"));
}

// A file that cannot be written stops the run, is shown, and never leaves an earlier outcome behind.
TEST_F(DriverRunTest, UnwritableStatusFileStopsTheRunBeforeThePrinter) {
  // A directory under the file's name cannot be opened for writing, whatever rights the test runs
  // with.
  std::filesystem::create_directory(fixture.File("STATUS.INI"));
  const DriverRun run = fixture.Run({}, kRates);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Stderr, ::testing::StartsWith("fiscal-driver: "));
  EXPECT_THAT(run.Stderr, HasSubstr("STATUS.INI"));
  // Not even SetTimeoutDialogFunc is called: the status file is tried before the library is used.
  EXPECT_THAT(run.Calls, ::testing::IsEmpty());
}

TEST_F(DriverRunTest, UncreatableRunLogIsReportedInTheStatusFile) {
  EnableLog();
  std::filesystem::create_directory(fixture.File("drv.log"));
  // An earlier success lies in the status file on purpose: left in place, it would tell the host
  // that this receipt was printed.
  fixture.Put("STATUS.INI", Status(kPrinted, "NONE", "Operacja poprawna", 0));
  const DriverRun run = fixture.Run({}, kRates);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Stderr, HasSubstr("drv.log"));
  EXPECT_THAT(run.Calls, ::testing::IsEmpty());
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kNotPrinted, "FILE", W("Błąd zapisu pliku drv.log"), 255));
}

// Help asked by a person must never cost the evidence of an unresolved receipt: nothing is locked, written or sent.
TEST_F(DriverRunTest, HelpAndVersionTouchNothing) {
  const std::string unresolved =
      Status(kUnknown, "NO ANSWER", W("Brak odpowiedzi drukarki (wyłączona, off line) ?"), 100);
  for (const char* request : {"--help", "-h", "/?", "--version"}) {
    SCOPED_TRACE(request);
    fixture.Put("STATUS.INI", unresolved);
    const DriverRun run = fixture.Run({request}, kRates);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Stdout, HasSubstr(std::string(request) == "--version" ? "fiscal-driver 2.1.1.4" : "Usage:"));
    EXPECT_THAT(run.Calls, ::testing::IsEmpty());
    EXPECT_EQ(fixture.Get("STATUS.INI"), unresolved);
    EXPECT_EQ(fixture.Get("DRIVER.LCK"), "<missing>");
  }
}

TEST_F(DriverRunTest, ArbitraryJobFilesNeverCrashTheDriver) {
  // A fixed seed gives the same twelve files in each test run, so a failure can be repeated. The
  // unsigned product wraps around on overflow, which is defined.
  unsigned state = 12345;
  const auto next = [&state] { return state = state * 1103515245u + 12345u; };
  static const char kAlphabet[] =
      "[]=;\"' \r\n\tPOSITIONVATDESCRPRICEQUANTVALUEHEADERFOOTERTOTAL0123456789.,-\xB3\x8C\x00";
  // The size is passed because the alphabet ends with a zero byte of its own; taken as a C string
  // it would lose that byte. Subtracting 1 drops just the literal's terminator.
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  for (int round = 0; round < 12; ++round) {
    // Even rounds damage a job with three positions; odd rounds build a file from nothing, exactly
    // 600 bytes long.
    std::string job = round % 2 == 0 ? JobWithPositions(3) : std::string();
    for (int i = 0; i < 600; ++i) {
      // An empty job has no position to choose and a remainder by zero is undefined, so the first
      // byte goes to 0. The position is drawn in its own statement, which fixes the order of the
      // two draws.
      const size_t at = job.empty() ? 0 : next() % job.size();
      // The lowest bits of this generator repeat after a few draws (the last one just alternates),
      // so they are shifted out before a character is picked.
      job.insert(at, 1, alphabet[(next() >> 8) % alphabet.size()]);
    }
    fixture.Put("PARAGON.INI", job);
    const DriverRun run = fixture.Run({}, kRates);
    EXPECT_EQ(run.ExitCode, 0) << "round " << round;
    EXPECT_EQ(run.Stderr, "") << "round " << round;
    EXPECT_THAT(fixture.Get("STATUS.INI"), HasSubstr("ERROR=")) << "round " << round;
  }
}

}  // namespace
