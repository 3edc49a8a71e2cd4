/*
 * Checks what RunJobCheck prints and returns for given job files and arguments, as text and as
 * JSON, in English and in Polish. Small builders put together job texts with CRLF line ends; RunOn
 * writes one as PARAGON.INI in a scratch directory, runs the check in this process on string
 * streams and hands back the exit code with both outputs. Full expected reports fix the layout,
 * while the table of Cases() fixes the findings: three tests walk that same table, so a new row is
 * tried against its findings, without a temporary folder and in both languages. The language is no
 * argument of RunJobCheck but a setting the tests share; they change it through UsersLanguage,
 * which sets English again when it ends.
 */
#include "jobcheck/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "platform/user_language.h"
#include "tests/json_reader.h"
#include "tests/test_support.h"
#include "util/translation.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// What one run left behind, as copies that outlast the streams and the scratch directory. The exit
// code starts at -1, which is none of the codes 0 to 3 that RunJobCheck documents, so a result
// that was never filled in cannot pass for a real one.
struct CheckRun {
  int ExitCode = -1;
  std::string Out;
  std::string Errors;
};

// Runs the checker in the working directory, which holds the job file as PARAGON.INI.
CheckRun RunHere(const std::string& job, const std::vector<std::string>& arguments) {
  // This is the name the checker reads when no FILE argument is given, which is why most tests
  // pass no file at all.
  WriteBytes("PARAGON.INI", job);
  std::ostringstream out;
  std::ostringstream errors;
  // The call is finished before the two streams are read, so the texts in the result are complete.
  const int exitCode = RunJobCheck(arguments, out, errors);
  return {exitCode, out.str(), errors.str()};
}

// Runs the checker in a scratch working directory that holds the job file as PARAGON.INI.
CheckRun RunOn(const std::string& job, const std::vector<std::string>& arguments) {
  // The directory object lives until the function returns, so both the writing of the job file and
  // the whole check happen inside it.
  ScratchWorkingDir dir;
  return RunHere(job, arguments);
}

// The code by which a host tells its status file from another's.
const std::string kCode = "[DRIVER TEST]\r\nCODE=17\r\n";

// The job file's receipt identifier, 000123, its positions, its total and its code.
std::string Job(const std::string& positions, const std::string& total = "3.20") {
  // The positions go in verbatim, so they must end with CRLF, or [FOOTER] would be glued to their
  // last line. A bare key line after the last position belongs to that position:
  // Bread("POSITION01") + "INDEX=7\r\n" gives POSITION01 an INDEX. The total is not worked out
  // here; its default, 3.20, fits one loaf, and a caller with other lines must pass the sum
  // itself.
  return "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n" + positions + "[FOOTER]\r\nTOTAL=" + total + "\r\n" + kCode;
}

// The keys must bring their own CRLF, the last one too, because the next section is appended
// directly behind them. An empty text gives a section without keys.
std::string Section(const std::string& name, const std::string& keys) { return "[" + name + "]\r\n" + keys; }

// A line the printer takes: one loaf of bread at 3.20 and 23 %.
const std::string kBread = "VAT=23\r\nDESCR=Chleb\r\nPRICE=3.20\r\nQUANT=1\r\nVALUE=3.20\r\n";

// One loaf under the given section name, which is taken as it stands, so that a wrongly spelt name
// can be tried with keys that are right.
std::string Bread(const std::string& section) { return Section(section, kBread); }

// The line with one key's line replaced (an empty replacement removes it).
std::string BreadWith(const std::string& section, const std::string& key, const std::string& line) {
  // Works on a copy, so kBread stays the same for the other tests.
  std::string keys = kBread;
  // The key must be one of those in kBread, in the same letter case. For another key the search
  // ends in npos and the replace below throws std::out_of_range.
  const std::size_t at = keys.find(key + "=");
  // The replaced stretch runs from the key to just past its CRLF: for VAT it starts at 0, the CRLF
  // is found at 6, and 6 + 2 - 0 = 8 characters go. A CRLF is added back once, behind the
  // replacement, so this may hold several lines itself, as "VAT=23\r\nvat=8" does to repeat a key.
  keys.replace(at, keys.find("\r\n", at) + 2 - at, line.empty() ? "" : line + "\r\n");
  return Section(section, keys);
}

// Loaves numbered from 1 to count, in the order of their numbers. Unpadded names sort otherwise
// than they count from the tenth on, since "POSITION10" comes before "POSITION2" as text. The
// caller passes the matching total: 12 loaves are 12 x 3.20 = 38.40.
std::string Positions(int count, bool padded) {
  std::string positions;
  for (int i = 1; i <= count; ++i) positions += Bread("POSITION" + (padded ? ZeroPadded(i, 2) : std::to_string(i)));
  return positions;
}

// The file holds POSITION1 to POSITION12 in the order of their numbers, yet the lines below follow
// the names as text: 1, 10, 11, 12, 2 and so on to 9. The column No counts the lines as sent, so
// it parts from the number in the name at the second line. Each column is as wide as its widest
// cell, with two blanks between columns.
const char* const kOrderTrapOutput =
    "Job file: PARAGON.INI\n"
    "Command set: new\n"
    "Rates as the driver reads them: A 23.00, B 08.00, C 05.00, D 00.00, E **.**, F **.**, G 100.00\n"
    "Receipt identifier: 000123\n"
    "Run log archive: PARAGONY/LOG/000123.log\n"
    "\n"
    "Lines as the driver sends them:\n"
    "  No  Section     Name   Quantity  Price  Value  VAT  Rate  Printer\n"
    "   1  POSITION1   Chleb  1         3.20   3.20   23   A     takes it\n"
    "   2  POSITION10  Chleb  1         3.20   3.20   23   A     takes it\n"
    "   3  POSITION11  Chleb  1         3.20   3.20   23   A     takes it\n"
    "   4  POSITION12  Chleb  1         3.20   3.20   23   A     takes it\n"
    "   5  POSITION2   Chleb  1         3.20   3.20   23   A     takes it\n"
    "   6  POSITION3   Chleb  1         3.20   3.20   23   A     takes it\n"
    "   7  POSITION4   Chleb  1         3.20   3.20   23   A     takes it\n"
    "   8  POSITION5   Chleb  1         3.20   3.20   23   A     takes it\n"
    "   9  POSITION6   Chleb  1         3.20   3.20   23   A     takes it\n"
    "  10  POSITION7   Chleb  1         3.20   3.20   23   A     takes it\n"
    "  11  POSITION8   Chleb  1         3.20   3.20   23   A     takes it\n"
    "  12  POSITION9   Chleb  1         3.20   3.20   23   A     takes it\n"
    "Total: 38.40 (the printer takes it)\n"
    "\n"
    "Findings: no errors, 1 warning\n"
    "  warning  [POSITION10]: positions are printed in the order of their names, not of their numbers: printed "
    "POSITION1, POSITION10 to POSITION12, POSITION2 to POSITION9; by number POSITION1 to POSITION12. Number them "
    "with zero-padded numbers of equal width (POSITION001, POSITION002, …)\n";

// The total is right and the printer takes each line, so the order is the one finding; as a
// warning it gives 1, not 2.
TEST(JobCheckText, UnpaddedPositionsShowTheOrderOnPaperAndByNumber) {
  const CheckRun run = RunOn(Job(Positions(12, false), "38.40"), {});
  EXPECT_EQ(run.Out, kOrderTrapOutput);
  EXPECT_EQ(run.ExitCode, 1);
}

// A host that believes it sends a discount: the driver never reads RABAT, so the line goes at its full value and
// the printer refuses the total the host worked out.
TEST(JobCheckText, AKeyThatTheDriverNeverReadsIsNamed) {
  // The line is 2 x 3.20 = 6.40, while the total 5.76 is that sum less the 10 % of RABAT. The two
  // findings belong together: the unread key is the cause, the refused total the effect.
  const CheckRun run =
      RunOn(Job(Section("POSITION01", "VAT=23\r\nDESCR=Chleb\r\nPRICE=3.20\r\nQUANT=2\r\nVALUE=6.40\r\nRABAT=10%\r\n"),
                "5.76"),
            {});
  // The error is listed above the warning although its section, FOOTER, stands after POSITION01 in
  // the file. The line itself is taken by the printer; the receipt fails at its total.
  EXPECT_EQ(
      run.Out,
      "Job file: PARAGON.INI\n"
      "Command set: new\n"
      "Rates as the driver reads them: A 23.00, B 08.00, C 05.00, D 00.00, E **.**, F **.**, G 100.00\n"
      "Receipt identifier: 000123\n"
      "Run log archive: PARAGONY/LOG/000123.log\n"
      "\n"
      "Lines as the driver sends them:\n"
      "  No  Section     Name   Quantity  Price  Value  VAT  Rate  Printer\n"
      "   1  POSITION01  Chleb  2         3.20   6.40   23   A     takes it\n"
      "Total: 5.76 (the printer refuses it: 27)\n"
      "\n"
      "Findings: 1 error, 1 warning\n"
      "  error  [FOOTER] TOTAL: the total \"5.76\" is not the sum of the values as sent, 6.40: the printer refuses "
      "the end of the receipt (27: Błędna suma całkowita)\n"
      "  warning  [POSITION01] RABAT: never read by the driver: nothing of \"10%\" reaches the printer (of a "
      "position it reads VAT, DESCR, PRICE, QUANT and VALUE; PTU and INDEX are kept for the host)\n");
  EXPECT_EQ(run.ExitCode, 2);
}

// The sample job file, examples/PARAGON.INI.
std::string SampleJob() {
  // The amounts agree: 2.000 x 4.500 = 9.000, 1.250 x 3.20 = 4.00 and 1 x 2.50 = 2.50 make 15.500.
  // The third decimals of PRICE, VALUE and TOTAL are there on purpose, as they give the three
  // warnings that the sample tests expect; QUANT keeps its 2.000 without one. VAT is given as a
  // rate with two digits, with one digit and as ZW, which are found in the slots A, B and G.
  return W(
      "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n"
      "[POSITION01]\r\nVAT=23\r\nDESCR=Masło\r\nPRICE=4.500\r\nQUANT=2.000\r\nVALUE=9.000\r\nPTU=A\r\nINDEX=1001\r\n"
      "[POSITION02]\r\nVAT=8\r\nDESCR=Śliwki\r\nPRICE=3.20\r\nQUANT=1.250\r\nVALUE=4.00\r\nPTU=B\r\nINDEX=1002\r\n"
      "[POSITION03]\r\nVAT=ZW\r\nDESCR=Znaczek "
      "pocztowy\r\nPRICE=2.50\r\nQUANT=1\r\nVALUE=2.50\r\nPTU=G\r\nINDEX=1003\r\n"
      "[FOOTER]\r\nTOTAL=15.500\r\n[DRIVER TEST]\r\nCODE=17\r\n");
}

// Ties the text in SampleJob to the file that users are given, byte for byte, so a change to one
// of them must be made to the other as well.
TEST(JobCheckSample, IsTheExampleJobFile) {
  // __FILE__ is the path the compiler was given. The first parent_path leaves the folder jobcheck,
  // the second the folder above it, where examples stands. If the path is relative, it is looked
  // up from the directory in which the test runs.
  const std::filesystem::path example =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "PARAGON.INI";
  const std::optional<std::string> bytes = ReadBytes(example.string());
  // A test program that runs away from its sources cannot open the example, which says nothing
  // about the checker; so the test is skipped and does not fail.
  if (!bytes) GTEST_SKIP() << "the source tree is not reachable from here";
  EXPECT_EQ(*bytes, SampleJob());
}

// The total is compared after trimming: 9.00 + 4.00 + 2.50 = 15.50, so "15.500" is a warning and
// no mismatch. The columns Price and Value show the amounts as sent, 4.50 and 9.00, while Quantity
// shows the 2.000 of the file.
TEST(JobCheckSample, TextReport) {
  const CheckRun run = RunOn(SampleJob(), {});
  EXPECT_EQ(
      run.Out,
      "Job file: PARAGON.INI\n"
      "Command set: new\n"
      "Rates as the driver reads them: A 23.00, B 08.00, C 05.00, D 00.00, E **.**, F **.**, G 100.00\n"
      "Receipt identifier: 000123\n"
      "Run log archive: PARAGONY/LOG/000123.log\n"
      "\n"
      "Lines as the driver sends them:\n"
      "  No  Section     Name              Quantity  Price  Value  VAT  Rate  Printer\n"
      "   1  POSITION01  Masło             2.000     4.50   9.00   23   A     takes it\n"
      "   2  POSITION02  Śliwki            1.250     3.20   4.00   8    B     takes it\n"
      "   3  POSITION03  Znaczek pocztowy  1         2.50   2.50   ZW   G     takes it\n"
      "Total: 15.50 (the printer takes it)\n"
      "\n"
      "Findings: no errors, 3 warnings\n"
      "  warning  [POSITION01] PRICE: \"4.500\" is sent as \"4.50\" (zeros after the second decimal are dropped)\n"
      "  warning  [POSITION01] VALUE: \"9.000\" is sent as \"9.00\" (zeros after the second decimal are dropped)\n"
      "  warning  [FOOTER] TOTAL: \"15.500\" is sent as \"15.50\" (zeros after the second decimal are dropped)\n");
  EXPECT_EQ(run.Errors, "");
  EXPECT_EQ(run.ExitCode, 1);
}

// The same check read as data. Codes, sections, keys and amounts are compared exactly, but of the
// messages only a few words, so that their wording can change without breaking this test.
TEST(JobCheckSample, JsonReport) {
  const CheckRun run = RunOn(SampleJob(), {"--json"});
  ASSERT_EQ(run.ExitCode, 1);
  const Json report = ReadJson(run.Out);

  EXPECT_EQ(report["file"].text, "PARAGON.INI");
  EXPECT_EQ(report["commandSet"].text, "new");
  // The size is asserted first, because reading items[6] of a shorter list would be undefined
  // behaviour. Index 6 is the seventh slot, G, the one that the ZW of POSITION03 falls into.
  ASSERT_EQ(report["rates"].items.size(), 7U);
  EXPECT_EQ(report["rates"].items[6].text, "100.00");
  EXPECT_EQ(report["receiptId"].text, "000123");
  EXPECT_EQ(report["archiveFile"].text, "PARAGONY/LOG/000123.log");
  const std::vector<Json>& lines = report["lines"].items;
  ASSERT_EQ(lines.size(), 3U);
  // Each line is joined to one text, so a failure shows the whole line and not a single field out
  // of context.
  std::vector<std::string> sent;
  for (const Json& line : lines) {
    sent.push_back(std::to_string(line["number"].number) + " " + line["section"].text + " " + line["name"].text + " " +
                   line["quantity"].text + " " + line["price"].text + " " + line["value"].text + " " +
                   line["vat"].text + " " + line["rate"].text);
    // Null means that the printer takes the line; a refused line has the printer's error number
    // here.
    EXPECT_EQ(line["printerError"].type, Json::Type::Null);
  }
  EXPECT_THAT(sent, ElementsAre("1 POSITION01 Masło 2.000 4.50 9.00 23 A", "2 POSITION02 Śliwki 1.250 3.20 4.00 8 B",
                                "3 POSITION03 Znaczek pocztowy 1 2.50 2.50 ZW G"));
  EXPECT_EQ(report["total"].text, "15.50");
  EXPECT_EQ(report["totalPrinterError"].type, Json::Type::Null);
  std::vector<std::string> findings;
  for (const Json& finding : report["findings"].items) {
    findings.push_back(finding["kind"].text + " " + finding["code"].text + " " + finding["section"].text + " " +
                       finding["key"].text);
    EXPECT_THAT(finding["message"].text, HasSubstr("is sent as"));
  }
  // ElementsAre compares in order, so this also fixes that PRICE comes before VALUE and the
  // position before the footer.
  EXPECT_THAT(findings, ElementsAre("warning amount-trimmed POSITION01 PRICE",
                                    "warning amount-trimmed POSITION01 VALUE", "warning amount-trimmed FOOTER TOTAL"));
  // No errors and three warnings must agree with the exit code 1 below and with the one the
  // process would return.
  EXPECT_EQ(report["errors"].number, 0);
  EXPECT_EQ(report["warnings"].number, 3);
  EXPECT_EQ(report["exitCode"].number, 1);
}

// A quote, a backslash, the byte 0x01 and a tab must be escaped in a JSON string, or the document
// could not be parsed or would give another name. The name comes back unchanged, and the exit code
// 0 shows that such bytes are no finding in themselves.
TEST(JobCheckJson, NamesWithQuotesBackslashesAndControlBytesReadBack) {
  const std::string name = "Kabel \"5\\8\" \x01\tdwa";
  const CheckRun run = RunOn(Job(BreadWith("POSITION01", "DESCR", "DESCR=" + name)), {"--json"});
  const Json report = ReadJson(run.Out);
  EXPECT_EQ(report["lines"].items.at(0)["name"].text, name);
  EXPECT_EQ(run.ExitCode, 0);
}

// ESC [2J clears the screen of many terminals. In the text report the bytes 0x01 and 0x1B must
// therefore appear as the visible characters \x01 and \x1B, so that a name in a job file cannot
// act on the screen of the person who reads the report.
TEST(JobCheckText, ControlBytesAreShownAsEscapes) {
  const CheckRun run = RunOn(Job(BreadWith("POSITION01", "DESCR", "DESCR=Chleb\x01\x1B[2J")), {});
  EXPECT_THAT(run.Out, HasSubstr("Chleb\\x01\\x1B[2J"));
  // The check above would still pass if the raw byte were printed somewhere else, for instance in
  // another part of the report, so the whole output is searched for it.
  EXPECT_EQ(run.Out.find('\x1B'), std::string::npos);
}

// One expected finding: its kind, what it is, the section and the key.
struct Expected {
  // The four texts are compared with the fields of the same names in the JSON report. A finding
  // about a whole section has an empty key, such as "order" on POSITION10; one about the whole
  // file has an empty section too, such as "utf16".
  std::string kind;
  std::string code;
  std::string section;
  std::string key;
};

// One row of the table below. The name becomes part of a test name, so it must be unique and made
// of letters, digits and underscores. The arguments leave out --json, because the tests add it
// where they need it.
struct JobCase {
  std::string name;
  std::string job;
  std::vector<std::string> arguments;
  std::vector<Expected> findings;
  int exitCode;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of JobCase. Without it a failing case would be described by a dump of the object's bytes instead
// of its name.
void PrintTo(const JobCase& c, std::ostream* out) { *out << c.name; }

// The three bytes of the UTF-8 byte-order mark, as a std::string so that + can join it to a job.
// Before [HEADER] the mark hides that section from the driver, which is an error and costs the
// receipt identifier; before a comment line it hides nothing and is a warning.
std::string Utf8Mark() { return "\xEF\xBB\xBF"; }

// Each character of the text as UTF-16LE, after its byte-order mark.
std::string Utf16(const std::string& ascii) {
  // FF FE is the mark of the little-endian order, in which the low byte of a character comes
  // first.
  std::string bytes = "\xFF\xFE";
  // The braces make a string of exactly two characters, the second of them NUL; a C string would
  // end there and lose it. 'A' becomes 41 00. A high byte of zero is right for ASCII alone, so the
  // input must not hold other letters.
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// The rate table of the later cases, given on the command line so that they hold whatever the default table.
const std::vector<std::string> kRates = {"--rates", "23.00", "08.00", "05.00", "00.00", "-", "-", "100.00"};

// A line that the printer takes at 23 %, unless its texts say otherwise.
std::string Sale(const std::string& section, const std::string& name, const std::string& quantity = "1",
                 const std::string& price = "3.20", const std::string& value = "3.20", const std::string& vat = "23") {
  // Nothing is checked here: the caller sees to it that quantity x price is the value, or leaves
  // it wrong on purpose. An empty argument leaves the key in place with no value, "QUANT=",
  // whereas BreadWith can take the whole line out.
  return Section(section, "VAT=" + vat + "\r\nDESCR=" + name + "\r\nPRICE=" + price + "\r\nQUANT=" + quantity +
                              "\r\nVALUE=" + value + "\r\n");
}

// A job file of one line whose HEADER / COMMENT 1 is the comment.
std::string JobOf(const std::string& comment) {
  // Everything but the comment is right, so a finding in such a job can come only from how the
  // receipt identifier is cut out of the comment.
  return "[HEADER]\r\nCOMMENT 1=" + comment + "\r\n" + Sale("POSITION01", "Chleb") + "[FOOTER]\r\nTOTAL=3.20\r\n" +
         kCode;
}

// Śliwki and Woda Źródlana written in ISO-8859-2, where Ś and Ź stand at other bytes than in Windows-1250.
std::string IsoJob() {
  // The byte 0xA6 is Ś and 0xAC is Ź in ISO-8859-2; in Windows-1250 they are ¦ and ¬. The second
  // name is written as two literals because a hex escape takes in as many hex digits as follow:
  // the d of "dlana" would otherwise become part of \xF3. The amounts agree, 3.20 + 2 x 1.50 =
  // 6.20, so the letters are the one thing wrong.
  return Job(Sale("POSITION01", "\xA6liwki", "1", "3.20", "3.20", "8") + Sale("POSITION02",
                                                                              "Woda \xACr\xF3"
                                                                              "dlana",
                                                                              "2", "1.50", "3.00"),
             "6.20");
}

// Lines of 3.20 and 3.55 with the total 6,75.
std::string CommaTotalJob() {
  // The second line is 5 x 0.71 = 3.55, and 3.20 + 3.55 = 6.75, so the sum is right and the comma
  // is left as the one finding. In a TOTAL it is a warning, while in QUANT, PRICE or VALUE it
  // makes the printer refuse the line.
  return Job(Sale("POSITION01", "Chleb") + Sale("POSITION02", W("Bułka"), "5", "0.71", "3.55", "8"), "6,75");
}

// A line with a decimal comma in QUANT, PRICE and VALUE.
std::string ThreeCommasJob() { return Job(Sale("POSITION01", "Chleb", "1,5", "3,20", "4,80"), "4.80"); }

// A table with 22 in the place of 23 and without 100.00. The same loaf at 23 % that other cases
// accept finds no slot here, which shows that the rates of the command line replace the default
// ones and are not added to them.
const std::vector<std::string> kOwnRates = {"--rates", "22.00", "07.00", "00.00", "**.**", "**.**", "**.**", "**.**"};

// A row holds a name, a job, the arguments, the findings in any order and the exit code, which is
// 2 with at least one error, 1 with warnings alone and 0 without findings. Totals are set to match
// unless the mismatch is the point: nine loaves make 28.80 and give no finding, ten make 32.00 and
// give the order warning. A value of 2047 characters still fits the reader, one of 3000 is cut.
// Texts with a NUL state their lengths, 12 and 19, because a plain literal would end at the NUL.
std::vector<JobCase> Cases() {
  // Upper case matters in the name of a position. Position2 ends the list, and POSITION3 is hidden
  // behind it although its own name is right. The default total of 3.20 therefore matches, being
  // the value of POSITION1 alone; were all three lines sent, the sum would be 9.60 and a
  // total-mismatch would join the two findings.
  const std::string lowerCaseEnd = Bread("POSITION1") + Bread("Position2") + Bread("POSITION3");
  return {
      {"Clean", Job(Bread("POSITION01")), {}, {}, 0},
      {"UnpaddedNumbersInOrder", Job(Positions(9, false), "28.80"), {}, {}, 0},
      {"UnpaddedNumbersOutOfOrder",
       Job(Positions(10, false), "32.00"),
       {},
       {{"warning", "order", "POSITION10", ""}},
       1},
      {"LowerCaseSectionEndsTheList",
       Job(lowerCaseEnd),
       {},
       {{"error", "ends-list", "Position2", ""}, {"error", "hidden", "POSITION3", ""}},
       2},
      {"LowerCaseSectionLast",
       Job(Bread("POSITION01") + Bread("position02")),
       {},
       {{"error", "ends-list", "position02", ""}},
       2},
      {"LowerCaseSectionsBoth",
       Job(Bread("POSITION01") + Bread("position02") + Bread("Position03")),
       {},
       {{"error", "ends-list", "position02", ""}, {"error", "not-position", "Position03", ""}},
       2},
      {"OtherSectionAfterThePositions",
       Job(Bread("POSITION01") + Section("RABAT", "X=1\r\nY=2\r\n")),
       {},
       {{"warning", "unread-section", "RABAT", ""}},
       1},
      {"EmptyOtherSection", Job(Bread("POSITION01") + Section("RABAT", "; nothing\r\n")), {}, {}, 0},
      {"KeyOfAPositionThatTheDriverNeverReads",
       Job(Bread("POSITION01") + "RABAT=10%\r\n" + BreadWith("POSITION02", "VAT", "VAT=23\r\nDiscount=0.50"), "6.40"),
       {},
       {{"warning", "unread-key", "POSITION01", "RABAT"}, {"warning", "unread-key", "POSITION02", "Discount"}},
       1},
      {"MisspeltKeyOfAPosition",
       Job(BreadWith("POSITION01", "DESCR", "DESCRIPTION=Chleb")),
       {},
       {{"error", "missing-key", "POSITION01", "DESCR"}, {"warning", "unread-key", "POSITION01", "DESCRIPTION"}},
       2},
      {"KeysOfThePositionInAnyLetterCaseAndTheHostsOwn",
       Job(Section("POSITION01",
                   "vat=23\r\nDescr=Chleb\r\nprice=3.20\r\nQuant=1\r\nvalue=3.20\r\nptu=A\r\nIndex=7\r\n")),
       {},
       {},
       0},
      {"KeysThatTheDriverNeverReadsInItsOtherSections",
       "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\nCOMMENT 2=Kasa 2\r\nstandard=\r\n" + Bread("POSITION01") +
           "[FOOTER]\r\nTOTAL=3.20\r\nRABAT=0.00\r\n[driver test]\r\ncode=17\r\nPTU=A\r\n",
       {},
       {{"warning", "unread-key", "HEADER", "COMMENT 2"},
        {"warning", "unread-key", "FOOTER", "RABAT"},
        {"warning", "unread-key", "driver test", "PTU"}},
       1},
      {"KeysOfSectionsThatAreFindingsOfTheirOwn",
       Job(Bread("POSITION01") + Section("Position02", kBread + "RABAT=1\r\n") + Section("POSITION03", "RABAT=1\r\n")),
       {},
       {{"error", "ends-list", "Position02", ""}, {"error", "hidden", "POSITION03", ""}},
       2},
      {"KeysOfARepeatedSection",
       Job(Bread("POSITION01") + Section("position01", "RABAT=1\r\n")),
       {},
       {{"error", "duplicate-section", "position01", ""}},
       2},
      {"RepeatedSection",
       Job(Bread("POSITION01") + Section("position01", "VAT=7\r\n")),
       {},
       {{"error", "duplicate-section", "position01", ""}},
       2},
      {"RepeatedKeySameValue",
       Job(BreadWith("POSITION01", "DESCR", "DESCR=Chleb\r\nDESCR=Chleb")),
       {},
       {{"warning", "duplicate-key", "POSITION01", "DESCR"}},
       1},
      {"RepeatedKeyOtherValue",
       Job(BreadWith("POSITION01", "VAT", "VAT=23\r\nvat=8")),
       {},
       {{"error", "duplicate-key", "POSITION01", "vat"}},
       2},
      {"RepeatedKeyAfterAnEmptyOne",
       Job(BreadWith("POSITION01", "DESCR", "DESCR=\r\nDESCR=Chleb")),
       {},
       {{"error", "duplicate-key", "POSITION01", "DESCR"}, {"error", "missing-key", "POSITION01", "DESCR"}},
       2},
      {"NameOverFortyBytes",
       Job(BreadWith("POSITION01", "DESCR", W("DESCR=Chleb żytni razowy na zakwasie, krojony, 500 g"))),
       {},
       {{"warning", "name-cut", "POSITION01", "DESCR"}},
       1},
      {"ValueOverTheReadersLength",
       Job(Bread("POSITION01") + "INDEX=" + std::string(3000, '7') + "\r\n"),
       {},
       {{"error", "value-cut", "POSITION01", "INDEX"}},
       2},
      {"ValueOfTheReadersLength", Job(Bread("POSITION01") + "INDEX=" + std::string(2047, '7') + " \r\n"), {}, {}, 0},
      {"QuotedValueOfTheReadersLength",
       Job(Bread("POSITION01") + "INDEX=\"" + std::string(2047, '7') + "\"\r\n"),
       {},
       {},
       0},
      {"TrimmedAmounts",
       Job(Section("POSITION01", "VAT=23\r\nDESCR=Chleb\r\nPRICE=3.200\r\nQUANT=1\r\nVALUE=3.2000\r\n"), "3.200"),
       {},
       {{"warning", "amount-trimmed", "POSITION01", "PRICE"},
        {"warning", "amount-trimmed", "POSITION01", "VALUE"},
        {"warning", "amount-trimmed", "FOOTER", "TOTAL"}},
       1},
      {"VatOfNoSlot",
       Job(BreadWith("POSITION01", "VAT", "VAT=7")),
       {},
       {{"error", "vat-unknown", "POSITION01", "VAT"}},
       2},
      {"VatWithAComma",
       Job(BreadWith("POSITION01", "VAT", "VAT=23,00")),
       {},
       {{"error", "vat-unknown", "POSITION01", "VAT"}},
       2},
      {"NoVat", Job(BreadWith("POSITION01", "VAT", "")), {}, {{"error", "vat-unknown", "POSITION01", "VAT"}}, 2},
      {"VatOfAnUndefinedSlot",
       Job(BreadWith("POSITION01", "VAT", "VAT=-1")),
       {},
       {{"error", "printer-refuses", "POSITION01", "VAT"}},
       2},
      {"TaxExemptInTheNewCommandSet", Job(BreadWith("POSITION01", "VAT", "VAT=ZW")), {}, {}, 0},
      {"TaxExemptInTheOldCommandSet",
       Job(BreadWith("POSITION01", "VAT", "VAT=ZW")),
       {"--old"},
       {{"error", "vat-unknown", "POSITION01", "VAT"}},
       2},
      {"RatesOfTheCommandLine", Job(BreadWith("POSITION01", "VAT", "VAT=22")), kOwnRates, {}, 0},
      {"RatesOfTheCommandLineWithoutThatRate",
       Job(Bread("POSITION01")),
       kOwnRates,
       {{"error", "vat-unknown", "POSITION01", "VAT"}},
       2},
      {"ValueNotQuantityTimesPrice",
       Job(BreadWith("POSITION01", "VALUE", "VALUE=3.21"), "3.21"),
       {},
       {{"error", "printer-refuses", "POSITION01", "VALUE"}},
       2},
      {"ZeroQuantity",
       Job(BreadWith("POSITION01", "QUANT", "QUANT=0")),
       {},
       {{"error", "printer-refuses", "POSITION01", "QUANT"}},
       2},
      {"PriceNotANumber",
       Job(BreadWith("POSITION01", "PRICE", "PRICE=3,20")),
       {},
       {{"error", "printer-refuses", "POSITION01", "PRICE"}},
       2},
      {"NoName", Job(BreadWith("POSITION01", "DESCR", "")), {}, {{"error", "missing-key", "POSITION01", "DESCR"}}, 2},
      {"NoValue",
       Job(BreadWith("POSITION01", "VALUE", ""), "0"),
       {},
       {{"error", "missing-key", "POSITION01", "VALUE"}},
       2},
      {"RefusedLinesStillCountTowardsTheTotal",
       Job(BreadWith("POSITION01", "VAT", "VAT=7") + Bread("POSITION02"), "6.40"),
       {},
       {{"error", "vat-unknown", "POSITION01", "VAT"}},
       2},
      {"TotalNotTheSum", Job(Bread("POSITION01"), "3.30"), {}, {{"error", "total-mismatch", "FOOTER", "TOTAL"}}, 2},
      {"RefusedDiscountLineInATotalThatAddsUpAsWritten",
       Job(Bread("POSITION01") + Sale("POSITION02", "Rabat", "1", "-0.20", "-0.20"), "3.00"),
       {},
       {{"error", "printer-refuses", "POSITION02", "PRICE"}, {"error", "printer-refuses", "POSITION02", "VALUE"}},
       2},
      {"RefusedDiscountLineInATotalThatDoesNotAddUp",
       Job(Bread("POSITION01") + Sale("POSITION02", "Rabat", "1", "-0.20", "-0.20"), "3.20"),
       {},
       {{"error", "printer-refuses", "POSITION02", "PRICE"},
        {"error", "printer-refuses", "POSITION02", "VALUE"},
        {"error", "total-mismatch", "FOOTER", "TOTAL"}},
       2},
      {"RefusedDiscountLineBeforeASale",  // the running sum below 0 when the sale comes
       Job(Sale("POSITION01", "Rabat", "1", "-0.20", "-0.20") + Bread("POSITION02"), "3.00"),
       {},
       {{"error", "printer-refuses", "POSITION01", "PRICE"}, {"error", "printer-refuses", "POSITION01", "VALUE"}},
       2},
      {"RefusedDiscountLineInTheOldCommandSet",
       Job(Bread("POSITION01") + Sale("POSITION02", "Rabat", "1", "-0.20", "-0.20"), "3.00"),
       {"--old"},
       {{"error", "printer-refuses", "POSITION02", "PRICE"}, {"error", "printer-refuses", "POSITION02", "VALUE"}},
       2},
      {"NoFooter",
       "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n" + Bread("POSITION01") + kCode,
       {},
       {{"warning", "no-total", "FOOTER", "TOTAL"}, {"error", "total-mismatch", "FOOTER", "TOTAL"}},
       2},
      {"NoHeader",
       Bread("POSITION01") + "[FOOTER]\r\nTOTAL=3.20\r\n" + kCode,
       {},
       {{"warning", "no-receipt-id", "HEADER", "COMMENT 1"}},
       1},
      {"CommentTooShortForAnIdentifier",
       "[HEADER]\r\nCOMMENT 1=Nr 1\r\n" + Bread("POSITION01") + "[FOOTER]\r\nTOTAL=3.20\r\n" + kCode,
       {},
       {{"warning", "no-receipt-id", "HEADER", "COMMENT 1"}},
       1},
      {"NoPositions",  // the printer refuses to end a receipt without lines (23)
       Job("", "0"),
       {},
       {{"error", "no-positions", "", ""}},
       2},
      {"StandardInOtherLetterCase",
       "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\nSTANDARD=Mazovia\r\n" +
           BreadWith("POSITION01", "DESCR", W("DESCR=Masło")) + "[FOOTER]\r\nTOTAL=3.20\r\n" + kCode,
       {},
       {{"warning", "standard-case", "HEADER", "STANDARD"}},
       1},
      {"StandardMazovia",
       "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\nSTANDARD=MAZOVIA\r\n" +
           BreadWith("POSITION01", "DESCR", "DESCR=Mas\x92o") + "[FOOTER]\r\nTOTAL=3.20\r\n" + kCode,
       {},
       {},
       0},
      {"Utf8LettersInAName",
       Job(BreadWith("POSITION01", "DESCR", "DESCR=Mas\xC5\x82o")),
       {},
       {{"error", "utf8-letters", "POSITION01", "DESCR"}},
       2},
      {"Utf8LettersElsewhere",
       Job(Bread("POSITION01") + "INDEX=\xC5\xBC\r\n"),
       {},
       {{"warning", "utf8-letters", "POSITION01", "INDEX"}},
       1},
      {"Utf8MarkBeforeTheHeader",
       Utf8Mark() + Job(Bread("POSITION01")),
       {},
       {{"error", "bom", "HEADER", ""}, {"warning", "no-receipt-id", "HEADER", "COMMENT 1"}},
       2},
      {"Utf8MarkBeforeAComment",
       Utf8Mark() + "; receipt\r\n" + Job(Bread("POSITION01")),
       {},
       {{"warning", "bom", "", ""}},
       1},
      {"Utf16",
       Utf16(Job(Bread("POSITION01"))),
       {},
       {{"error", "utf16", "", ""},
        {"error", "no-positions", "", ""},
        {"warning", "no-receipt-id", "HEADER", "COMMENT 1"},
        {"warning", "no-code", "DRIVER TEST", "CODE"},
        {"warning", "no-total", "FOOTER", "TOTAL"}},
       2},
      {"NulInAValue",
       Job(BreadWith("POSITION01", "DESCR", std::string("DESCR=Chl\0eb", 12))),
       {},
       {{"error", "nul-byte", "POSITION01", "DESCR"}},
       2},
      {"NulInASectionLine",
       Job(std::string("[POSITION01\0 old]\r\n", 19) + kBread),
       {},
       {{"error", "nul-byte", "POSITION01", ""}},
       2},
      {"Iso88592Names",
       IsoJob(),
       kRates,
       {{"error", "iso-8859-2", "POSITION01", "DESCR"}, {"error", "iso-8859-2", "POSITION02", "DESCR"}},
       2},
      {"Iso88592OutsideTheNames",
       Job(Sale("POSITION01", "Chleb") + "INDEX=\xB6wie\xBFy\r\n"),  // "świeży"
       kRates,
       {{"warning", "iso-8859-2", "", ""}},
       1},
      {"Windows1250IsNoIso88592",  // whose ¦ stands where ISO-8859-2 has Ś
       Job(Sale("POSITION01", W("Śliwki ¦ łąka"))),
       kRates,
       {{"error", "unprintable", "POSITION01", "DESCR"}},
       2},
      {"Utf8NamesAreNoIso88592",
       Job(Sale("POSITION01", "\xC5\xBC\xC5\xBCyto")),  // "żżyto" in UTF-8 holds 0xBC twice
       kRates,
       {{"error", "utf8-letters", "POSITION01", "DESCR"}},
       2},
      {"UnprintableCharacters",
       Job(Sale("POSITION01", W("„Chleb” – 1 € Čapek"))),
       kRates,
       {{"error", "unprintable", "POSITION01", "DESCR"}},
       2},
      {"UnprintableCharactersBeyondThePrintedName",
       Job(Sale("POSITION01", W("Chleb żytni razowy na zakwasie, krojony, 500 g – €"))),
       kRates,
       {{"warning", "name-cut", "POSITION01", "DESCR"}},
       1},
      {"CommaInTheTotal", CommaTotalJob(), kRates, {{"warning", "total-comma", "FOOTER", "TOTAL"}}, 1},
      {"CommaInATrimmedTotal",
       Job(Sale("POSITION01", "Chleb"), "3,200"),
       kRates,
       {{"warning", "total-comma", "FOOTER", "TOTAL"}},
       1},
      {"CommasInQuantPriceAndValue",
       ThreeCommasJob(),
       kRates,
       {{"error", "printer-refuses", "POSITION01", "QUANT"},
        {"error", "printer-refuses", "POSITION01", "PRICE"},
        {"error", "printer-refuses", "POSITION01", "VALUE"},
        {"error", "total-mismatch", "FOOTER", "TOTAL"}},
       2},
      {"EveryKeyRefusedButTheName",
       Job(Sale("POSITION01", "Chleb", "0", "x", "3.2001", "-1"), "0"),
       kRates,
       {{"error", "printer-refuses", "POSITION01", "QUANT"},
        {"error", "printer-refuses", "POSITION01", "VAT"},
        {"error", "printer-refuses", "POSITION01", "PRICE"},
        {"error", "printer-refuses", "POSITION01", "VALUE"}},
       2},
      {"ValueRefusedBesideAMissingQuant",
       Job(Sale("POSITION01", "Chleb", "", "3.20", "3,20"), "0"),
       kRates,
       {{"error", "missing-key", "POSITION01", "QUANT"}, {"error", "printer-refuses", "POSITION01", "VALUE"}},
       2},
      {"NoQuantInATableWithoutRates",  // the printer refuses the line for its VAT first
       Job(Sale("POSITION01", "Chleb", "")),
       {"--rates", "-", "-", "-", "-", "-", "-", "-"},
       {{"error", "vat-unknown", "POSITION01", "VAT"}, {"error", "missing-key", "POSITION01", "QUANT"}},
       2},
      {"NoCode",
       "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n" + Sale("POSITION01", "Chleb") + "[FOOTER]\r\nTOTAL=3.20\r\n",
       kRates,
       {{"warning", "no-code", "DRIVER TEST", "CODE"}},
       1},
      {"EmptyCode",
       "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n" + Sale("POSITION01", "Chleb") +
           "[FOOTER]\r\nTOTAL=3.20\r\n[DRIVER TEST]\r\nCODE=\r\n",
       kRates,
       {{"warning", "no-code", "DRIVER TEST", "CODE"}},
       1},
      {"IdentifierCutAtItsStartAndReplaced",
       JobOf("K2/2026/000123"),
       kRates,
       {{"warning", "receipt-id-changed", "HEADER", "COMMENT 1"}},
       1},
      {"IdentifierCutAtItsEnd",
       JobOf("Paragon 0001234567890123"),
       kRates,
       {{"warning", "receipt-id-changed", "HEADER", "COMMENT 1"}},
       1},
      {"IdentifierWithABlank",
       JobOf("Paragon 000 123"),
       kRates,
       {{"warning", "receipt-id-changed", "HEADER", "COMMENT 1"}},
       1},
      {"IdentifierOfFifteenCharacters", JobOf("Kasa 1 000000000123456 x"), kRates, {}, 0},
      {"VatWithAnExponent",
       Job(Sale("POSITION01", "Chleb", "1", "3.20", "3.20", "2.3e1")),
       kRates,
       {{"warning", "vat-exponent", "POSITION01", "VAT"}},
       1},
  };
}

// An empty fixture that only carries the parameter. Its instances are named in the manner of
// Jobs/JobCheckCases.FindingsAndExitCode/Clean, while the plain tests below are
// JobCheckCases.NeedNoTemporaryFolder and the like, so a filter has to begin with a wildcard to
// select both.
class JobCheckCases : public ::testing::TestWithParam<JobCase> {};

// Runs one row and compares the complete set of findings, so a finding too many fails the test
// just as a missing one does.
TEST_P(JobCheckCases, FindingsAndExitCode) {
  const JobCase& c = GetParam();
  std::vector<std::string> arguments = c.arguments;
  // Appended last, behind the seven values that --rates takes in the rows that have it, so it is
  // not read as a rate.
  arguments.emplace_back("--json");
  const CheckRun run = RunOn(c.job, arguments);
  // Stops here if the check could not be made, since the document would then hold a problem and no
  // findings to compare.
  ASSERT_EQ(run.Errors, "");
  const Json report = ReadJson(run.Out);
  std::vector<std::string> found;
  for (const Json& finding : report["findings"].items) {
    found.push_back(finding["kind"].text + " " + finding["code"].text + " [" + finding["section"].text + "] " +
                    finding["key"].text);
    // A refusal by the printer says so alike in the JSON (its error number) and in the text (the number and its
    // words in parentheses); an error without one is a receipt that prints, but wrong.
    const bool refusal = finding["printerError"].type != Json::Type::Null;
    // Looks for an opening parenthesis, digits, a colon and a blank, as in "(27: Błędna suma
    // całkowita)". The comparison below works both ways: a number in the JSON without one in the
    // message fails, and so does the reverse.
    const bool told = std::regex_search(finding["message"].text, std::regex("\\([0-9]+: "));
    EXPECT_EQ(refusal, told) << finding["message"].text;
    if (refusal) {
      EXPECT_EQ(finding["kind"].text, "error");
      // It is not enough that some number stands in the message: it must be the one in
      // printerError.
      EXPECT_THAT(finding["message"].text, HasSubstr("(" + std::to_string(finding["printerError"].number) + ": "));
    }
  }
  // The expected findings are joined in the same form as the found ones, for example "error
  // missing-key [POSITION01] DESCR", with nothing behind the blank when the key is empty.
  std::vector<std::string> expected;
  for (const Expected& e : c.findings) expected.push_back(e.kind + " " + e.code + " [" + e.section + "] " + e.key);
  // The order is left open here; repeated entries count, so the same finding reported twice would
  // fail. On a failure the whole JSON report is printed with it.
  EXPECT_THAT(found, UnorderedElementsAreArray(expected)) << run.Out;
  EXPECT_EQ(run.ExitCode, c.exitCode);
  // A program may read the code from the document instead of from the process, so the two must
  // agree.
  EXPECT_EQ(report["exitCode"].number, c.exitCode);
}

// The last argument names each instance after its row instead of its index. GoogleTest refuses
// names that are repeated or hold other characters than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Jobs, JobCheckCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<JobCase>& tested) { return tested.param.name; });

// Nothing of a check is written anywhere: with no temporary folder to write to, every case checks as before.
TEST(JobCheckCases, NeedNoTemporaryFolder) {
  ScratchWorkingDir dir;
  // A regular file stands where the path below needs a folder, so nothing can be created under it,
  // whatever rights the user running the test has.
  WriteBytes("NOT-A-FOLDER", "");
  // Must come after the scratch directory is entered, as current_path is to point into it. The
  // path is absolute and so holds wherever it is looked up.
  const std::string unwritable = (std::filesystem::current_path() / "NOT-A-FOLDER" / "tmp").string();
  // TMPDIR is the variable usual on POSIX systems, TMP and TEMP are those of Windows; all three
  // are set so that the test means the same on each platform.
  const EnvironmentVariable tmpdir("TMPDIR", unwritable);
  const EnvironmentVariable tmp("TMP", unwritable);
  const EnvironmentVariable temp("TEMP", unwritable);
  for (const JobCase& c : Cases()) {
    std::vector<std::string> arguments = c.arguments;
    arguments.emplace_back("--json");
    // RunHere and not RunOn: the one scratch directory was made before the variables were changed,
    // and no further one is asked for while they point nowhere. Each row writes its job under the
    // same name.
    const CheckRun run = RunHere(c.job, arguments);
    // The findings are left to the parameterized test; here the exit code suffices, with the row's
    // name and the error text to explain a failure.
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.name << ": " << run.Errors;
  }
}

// The first line says 3.21 where 1 x 3.20 is 3.20, which the printer refuses with 20; the second
// is right and has null. The refusal has to appear with the same number at the line, at the
// finding and in the message. Being the first finding, it also stands before the one about the
// total.
TEST(JobCheckCases, RefusalsCarryThePrintersNumber) {
  const CheckRun run =
      RunOn(Job(BreadWith("POSITION01", "VALUE", "VALUE=3.21") + Bread("POSITION02"), "6.40"), {"--json"});
  const Json report = ReadJson(run.Out);
  EXPECT_EQ(report["lines"].items.at(0)["printerError"].number, 20);
  EXPECT_EQ(report["lines"].items.at(1)["printerError"].type, Json::Type::Null);
  EXPECT_EQ(report["findings"].items.at(0)["printerError"].number, 20);
  EXPECT_THAT(report["findings"].items.at(0)["message"].text, HasSubstr("20: Błąd wartości BRUTTO"));
  EXPECT_EQ(report["totalPrinterError"].number, 27);  // 3.21 + 3.20 is not 6.40
}

// What the paper shows, in full, for a file written in ISO-8859-2 and for a line with a decimal comma in each amount.
TEST(JobCheckText, ShowsWhatThePaperShows) {
  // In the first job the printer takes everything and the total, yet both names print wrong, so
  // these are errors without a printer's number. In the second the line shows 17 alone, the
  // refusal of QUANT, while the findings go on to PRICE with 19 and VALUE with 20. As "4,80" is no
  // amount, it is left out of the sum, and the total 4.80 is compared with 0.00.
  const std::pair<std::string, std::string> cases[] = {
      {IsoJob(),
       "Job file: PARAGON.INI\n"
       "Command set: new\n"
       "Rates as the driver reads them: A 23.00, B 08.00, C 05.00, D 00.00, E **.**, F **.**, G 100.00\n"
       "Receipt identifier: 000123\n"
       "Run log archive: PARAGONY/LOG/000123.log\n"
       "\n"
       "Lines as the driver sends them:\n"
       "  No  Section     Name           Quantity  Price  Value  VAT  Rate  Printer\n"
       "   1  POSITION01  źliwki         1         3.20   3.20   8    B     takes it\n"
       "   2  POSITION02  Woda ?ródlana  2         1.50   3.00   23   A     takes it\n"
       "Total: 6.20 (the printer takes it)\n"
       "\n"
       "Findings: 2 errors, no warnings\n"
       "  error  [POSITION01] DESCR: the name reads \"Śliwki\" in ISO-8859-2, the file's code page, where ą ś ź Ą Ś Ź "
       "stand at other bytes than in the Windows-1250 that the driver reads: the fiscal receipt shows \"źliwki\"\n"
       "  error  [POSITION02] DESCR: the name reads \"Woda Źródlana\" in ISO-8859-2, the file's code page, where ą ś ź "
       "Ą Ś Ź stand at other bytes than in the Windows-1250 that the driver reads: the fiscal receipt shows \"Woda "
       "?ródlana\"\n"},
      {ThreeCommasJob(),
       "Job file: PARAGON.INI\n"
       "Command set: new\n"
       "Rates as the driver reads them: A 23.00, B 08.00, C 05.00, D 00.00, E **.**, F **.**, G 100.00\n"
       "Receipt identifier: 000123\n"
       "Run log archive: PARAGONY/LOG/000123.log\n"
       "\n"
       "Lines as the driver sends them:\n"
       "  No  Section     Name   Quantity  Price  Value  VAT  Rate  Printer\n"
       "   1  POSITION01  Chleb  1,5       3,20   4,80   23   A     refuses it: 17\n"
       "Total: 4.80 (the printer refuses it: 27)\n"
       "\n"
       "Findings: 4 errors, no warnings\n"
       "  error  [POSITION01] QUANT: the printer refuses QUANT \"1,5\" (17: Błędne oznaczenie ilości); the decimal "
       "point "
       "is \".\"\n"
       "  error  [POSITION01] PRICE: the printer refuses PRICE \"3,20\" (19: Błąd wartości CENA TOWARU); the decimal "
       "point is \".\"\n"
       "  error  [POSITION01] VALUE: the printer refuses VALUE \"4,80\" (20: Błąd wartości BRUTTO); the decimal point "
       "is \".\"\n"
       "  error  [FOOTER] TOTAL: the total \"4.80\" is not the sum of the values as sent, 0.00 (values that are no "
       "amounts left out): the printer refuses the end of the receipt (27: Błędna suma całkowita)\n"},
  };
  // The rates are given on the command line, so the expected reports do not depend on the default
  // table.
  for (const auto& [job, expected] : cases) {
    const CheckRun run = RunOn(job, kRates);
    EXPECT_EQ(run.Out, expected);
    EXPECT_EQ(run.ExitCode, 2);
  }
}

// [--rates A B C D E F G] [--old] [--json] [FILE], a slot not defined written either way, a rate in short form.
TEST(JobCheckArguments, TakeTheOrderOfTheUsageLine) {
  // Runs the same command line twice, once with each way to write a slot that is not defined; both
  // must come out as "**.**".
  for (const char* notDefined : {"**.**", "-"}) {
    SCOPED_TRACE(notDefined);
    ScratchWorkingDir dir;
    // Written by hand and not through RunHere, which would also put down a PARAGON.INI. With
    // JOB.INI as the one file, a checker that ignored the FILE argument would find nothing to
    // read.
    WriteBytes("JOB.INI", Job(Sale("POSITION01", "Chleb")));
    std::ostringstream out;
    std::ostringstream errors;
    const int exitCode = RunJobCheck(
        {"--rates", "23.00", "8.00", "05.00", "00.00", notDefined, notDefined, "100.00", "--old", "--json", "JOB.INI"},
        out, errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(exitCode, 0);
    const Json report = ReadJson(out.str());
    EXPECT_EQ(report["file"].text, "JOB.INI");
    EXPECT_EQ(report["commandSet"].text, "old");
    std::vector<std::string> rates;
    for (const Json& rate : report["rates"].items) rates.push_back(rate.text);
    // "8.00" is brought to the form "08.00". The seventh slot is empty although 100.00 was given,
    // because --old is set; this agrees with the case in which ZW finds no slot in the old command
    // set.
    EXPECT_THAT(rates, ElementsAre("23.00", "08.00", "05.00", "00.00", "**.**", "**.**", ""));
  }
}

// Arguments that end the run with 3, and a part of the message they must produce. The tests of the
// JSON document and of the Polish messages use the same type.
struct ArgumentCase {
  std::vector<std::string> arguments;
  std::string error;  // a part of the message
};

TEST(JobCheckArguments, WrongArgumentsAndUnreadableFilesEndWithThree) {
  // Some rows stand at a limit: 100.01 is just above the highest rate, 100.00, and "23" lacks the
  // two decimals that "8.00" has. In the last row --rates takes exactly seven values, so ONE.INI
  // is the file and TWO.INI the argument too many.
  const std::vector<ArgumentCase> cases = {
      {{"--rates", "22.00", "07.00"}, "--rates"},
      {{"--colour"}, "--colour"},
      {{"ONE.INI", "TWO.INI"}, "TWO.INI"},
      {{"MISSING.INI"}, "MISSING.INI does not exist"},
      {{"."}, ". is not a regular file"},
      {{"--rates", "x", "y", "zw", "1", "2", "3", "4"}, "'x' is no rate"},
      {{"--rates", "23.00", "08.00", "05.00", "00.00", "-", "-", "100.01"}, "'100.01' is no rate"},
      {{"--rates", "23,00", "08.00", "05.00", "00.00", "-", "-", "100.00"}, "'23,00' is no rate"},
      {{"--rates", "23", "08.00", "05.00", "00.00", "-", "-", "100.00"}, "'23' is no rate"},
      {{"--rates", "23.00", "08.00", "05.00", "00.00", "-", "-", "100.00", "ONE.INI", "TWO.INI"}, "TWO.INI"},
  };
  for (const ArgumentCase& c : cases) {
    // PARAGON.INI is there and has no findings, so the 3 cannot come from the job itself.
    const CheckRun run = RunOn(Job(Bread("POSITION01")), c.arguments);
    EXPECT_EQ(run.ExitCode, 3) << c.error;
    EXPECT_THAT(run.Errors, HasSubstr(c.error));
    // Without --json the problem goes to the error stream alone, and nothing that could be taken
    // for a report is written.
    EXPECT_EQ(run.Out, "");
  }
}

// A host's own checks read the document whatever happened: the error in it, and the exit code 3.
TEST(JobCheckJson, IsWrittenAlsoWhenTheFileCannotBeChecked) {
  // In the last row --json stands behind the wrong rate and must take effect all the same; the
  // document is written although the arguments are refused.
  const std::vector<ArgumentCase> cases = {
      {{"--json", "MISSING.INI"}, "MISSING.INI does not exist"},
      {{"--json", "."}, ". is not a regular file"},
      {{"--json", "ONE.INI", "TWO.INI"}, "TWO.INI"},
      {{"--rates", "x", "-", "-", "-", "-", "-", "-", "--json"}, "'x' is no rate"},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.error);
    const CheckRun run = RunOn(Job(Bread("POSITION01")), c.arguments);
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_THAT(run.Errors, HasSubstr(c.error));
    const Json report = ReadJson(run.Out);
    EXPECT_THAT(report["error"].text, HasSubstr(c.error));
    EXPECT_EQ(report["exitCode"].number, 3);
    // In this table the rows with two arguments are those of the form --json FILE, where the
    // arguments are right and the file is the problem; the others have three or nine. A new row
    // with two wrong arguments would need another test than the size.
    const bool fileNamed = c.arguments.size() == 2;  // the file is named only when the arguments are right
    EXPECT_EQ(report["file"].type, fileNamed ? Json::Type::String : Json::Type::Null);
    // A null has an empty text in the reader, so the same comparison serves both kinds of row.
    EXPECT_EQ(report["file"].text, fileNamed ? c.arguments[1] : "");
  }
}

// An output that takes nothing, as a standard output that is closed or full.
class ClosedOutput : public std::streambuf {
 protected:
  // No buffer is ever set, so the base class passes each character to overflow. The end-of-file
  // value tells the stream that the write failed, and the stream keeps that as its error state for
  // the checker to find.
  int_type overflow(int_type /*c*/) override { return traits_type::eof(); }
};

// Covers the three things that go to out: a text report, a JSON report and the JSON document of a
// problem. The job has no findings, so without the failed output the first two would end with 0.
TEST(JobCheckArguments, AReportThatCannotBeWrittenEndsWithThree) {
  // The first element names its type because the type of the whole list is deduced from it; the
  // bare braces behind it could not supply one.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"--json"}, {"--json", "MISSING.INI"}}) {
    ScratchWorkingDir dir;
    WriteBytes("PARAGON.INI", Job(Bread("POSITION01")));
    // Declared before the stream, which keeps a pointer to it, and so destroyed after it.
    ClosedOutput closed;
    std::ostream out(&closed);
    std::ostringstream errors;
    EXPECT_EQ(RunJobCheck(arguments, out, errors), 3);
    EXPECT_THAT(errors.str(), HasSubstr("cannot write the report"));
  }
}

// The job file is empty, which as a check would give findings and a code other than 0. The 0 shows
// that help is answered without checking anything.
TEST(JobCheckArguments, HelpNamesTheOptions) {
  const CheckRun run = RunOn("", {"--help"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Out, HasSubstr("--rates"));
  EXPECT_THAT(run.Out, HasSubstr("--old"));
  EXPECT_THAT(run.Out, HasSubstr("--json"));
}

// The language that the checker's main sets from the user's settings, here FISCAL_LANGUAGE, for the object's
// lifetime; English, as the tests pin it, after.
class UsersLanguage {
 public:
  // The variable must be set before UserLanguage reads it. The initializer list does that, as
  // members are initialized before the body of the constructor runs.
  explicit UsersLanguage(const std::string& setting) : variable_(kLanguageVariable, setting) {
    SetLanguage(UserLanguage());
  }
  // Sets English outright and not the language found before. Two objects must therefore not
  // overlap: the end of the inner one would switch the outer one's tests to English.
  ~UsersLanguage() { SetLanguage(Language::English); }
  // A copy would set English again when it was destroyed, while the first object was still in use.
  UsersLanguage(const UsersLanguage&) = delete;
  UsersLanguage& operator=(const UsersLanguage&) = delete;

 private:
  // Kept as a member so that the variable stays set for as long as the object lives; it is
  // released after the destructor's body has run.
  EnvironmentVariable variable_;
};

// A person at a Polish till reads the sample's report in Polish, its table aligned by characters, not bytes.
TEST(JobCheckLanguage, ThePolishUserReadsTheSamplesReportInPolish) {
  // Must exist before the check runs. It is a named object because a temporary would end with the
  // statement and bring English back at once.
  const UsersLanguage polish("pl");
  const CheckRun run = RunOn(SampleJob(), {});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Out, HasSubstr("Plik paragonu: PARAGON.INI\n"
                                 "Zestaw rozkazów: nowy\n"
                                 "Stawki odczytane przez sterownik: A 23.00, B 08.00, C 05.00, D 00.00, E **.**, "
                                 "F **.**, G 100.00\n"
                                 "Identyfikator paragonu: 000123\n"));
  // "Masło" has 5 characters but 6 bytes in UTF-8. The column is 16 characters wide, after
  // "Znaczek pocztowy", so 11 blanks fill it and two more part it from the next; counted in bytes,
  // the amounts would stand one place too far left.
  EXPECT_THAT(run.Out,
              HasSubstr("  Lp.  Sekcja      Nazwa             Ilość  Cena  Wartość  VAT  Stawka  Drukarka\n"
                        "    1  POSITION01  Masło             2.000  4.50  9.00     23   A       przyjmuje\n"));
  EXPECT_THAT(run.Out, HasSubstr("Suma: 15.50 (drukarka ją przyjmuje)\n"));
  // Also checks the form of the noun after a number: 3 takes "ostrzeżenia", while a single warning
  // is "ostrzeżenie".
  EXPECT_THAT(run.Out, HasSubstr("Wyniki kontroli: brak błędów, 3 ostrzeżenia\n"
                                 "  ostrzeżenie  [POSITION01] PRICE: \"4.500\" trafia do drukarki jako \"4.50\" (zera "
                                 "po drugim miejscu dziesiętnym są odrzucane)\n"));
}

// Every finding of every case reaches a Polish person in Polish, while a program reads the same JSON in either
// language: its messages are the English text report's.
TEST(JobCheckLanguage, EveryFindingIsToldInPolishAndTheJsonStaysTheSame) {
  // Four checks for each row: JSON and text in English, then both in Polish.
  for (const JobCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> jsonArguments = c.arguments;
    jsonArguments.emplace_back("--json");
    const CheckRun englishJson = RunOn(c.job, jsonArguments);
    const CheckRun englishText = RunOn(c.job, c.arguments);
    // Declared outside the block so that the results are still there when the block has ended and
    // the language is English again.
    CheckRun polishJson;
    CheckRun polishText;
    {
      // The language holds up to the end of this block. Both English runs are made before it, and
      // the next row starts in English.
      const UsersLanguage polish("pl");
      polishJson = RunOn(c.job, jsonArguments);
      polishText = RunOn(c.job, c.arguments);
    }
    // Compared byte for byte, so a single translated word in the document, even in a message,
    // would fail.
    EXPECT_EQ(polishJson.Out, englishJson.Out);
    EXPECT_EQ(polishText.ExitCode, englishText.ExitCode);
    const Json report = ReadJson(englishJson.Out);
    for (const Json& finding : report["findings"].items) {
      const std::string& message = finding["message"].text;
      // The blank and the line end around the message show that it ends its line in the text
      // report, with nothing behind it.
      EXPECT_THAT(englishText.Out, HasSubstr(" " + message + "\n"));
      // A message that has no translation would appear here in English; the failure then names the
      // finding's code.
      EXPECT_THAT(polishText.Out, Not(HasSubstr(message))) << finding["code"].text;
    }
  }
}

// A check that cannot be made: the person reads why in Polish, a program the same document as in English.
TEST(JobCheckLanguage, AProblemIsToldInPolishAndTheDocumentStaysEnglish) {
  // The expected parts are Polish because they are looked for in the error stream. The document of
  // the same run is compared with the English one.
  const std::vector<ArgumentCase> cases = {
      {{"MISSING.INI"}, "fiscal-job-check: MISSING.INI nie istnieje (sterownik wysłałby paragon bez pozycji"},
      {{"."}, "fiscal-job-check: . nie jest zwykłym plikiem"},
      {{"--colour"}, "ten argument nie był oczekiwany: --colour\nUruchom z --help, aby dowiedzieć się więcej.\n"},
      {{"--rates", "x", "-", "-", "-", "-", "-", "-"}, "--rates: 'x' nie jest stawką: podaj od 00.00 do 100.00"},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> arguments = c.arguments;
    arguments.emplace_back("--json");
    // Has to run before the Polish object is made in the next statement. That object ends with
    // each round, so this run is in English in the later rounds too.
    const CheckRun english = RunOn(Job(Bread("POSITION01")), arguments);
    const UsersLanguage polish("pl");
    const CheckRun run = RunOn(Job(Bread("POSITION01")), arguments);
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_THAT(run.Errors, HasSubstr(c.error));
    EXPECT_EQ(run.Out, english.Out);
  }
  // The object of the loop has ended by now, so the two do not overlap.
  const UsersLanguage polish("pl");
  const CheckRun help = RunOn("", {"--help"});
  EXPECT_THAT(help.Out, HasSubstr("Raport jako jeden dokument JSON"));
  EXPECT_THAT(help.Out, HasSubstr("Kod wyjścia: 0 – bez uwag"));
}

}  // namespace
