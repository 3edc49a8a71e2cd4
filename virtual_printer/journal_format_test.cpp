/*
 * Pins down the journal's text in both directions: fixed strings for what the writers produce,
 * then round trips in which ParseJournalLine, JournalFields and UnquotedText take such text apart
 * again. The samples are full of the characters the format itself uses, such as quotes,
 * parentheses, commas and arrows, so a reader that splits without regard to quoting fails here. A
 * change of format therefore has to be made in the writer, the reader and these strings together.
 */
#include "virtual_printer/journal_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/printer_records.h"

namespace virtual_printer {
namespace {

TEST(JournalFormat, TextEscaping) {
  struct Case {
    const char* text;
    const char* written;
  };
  // The cases sit on the edges of the printable range: 0x1F and 0x7F are escaped, blank and ~ are
  // not. Tab and newline get no short form but \x09 and \x0A.
  for (const Case& c : {Case{"", "\"\""}, Case{"COM1", "\"COM1\""}, Case{"a \"b\" \\c", R"("a \"b\" \\c")"},
                        Case{"Mas\x92o", R"("Mas\x92o")"}, Case{"\x01\x1F\x7F\xFF", R"("\x01\x1F\x7F\xFF")"},
                        Case{" ~'|", "\" ~'|\""}, Case{"tab\there\n", R"("tab\x09here\x0A")"}, Case{nullptr, "NULL"}}) {
    EXPECT_EQ(QuotedText(c.text), c.written) << c.written;
  }
}

TEST(JournalFormat, LetterUsesTheTextEscapingInSingleQuotes) {
  struct Case {
    unsigned char letter;
    const char* written;
  };
  for (const Case& c : {Case{'A', "'A'"}, Case{'|', "'|'"}, Case{0, R"('\x00')"}, Case{'"', R"('\"')"},
                        Case{'\\', R"('\\')"}, Case{'\'', "'''"}, Case{0xA5, R"('\xA5')"}}) {
    EXPECT_EQ(QuotedLetter(c.letter), c.written) << c.written;
  }
}

TEST(JournalFormat, ListsAndRecordState) {
  const unsigned char bytes[] = {1, 0, 255};
  EXPECT_EQ(ByteList(bytes), "[1,0,255]");
  const char* texts[] = {"23.00", nullptr, "**.**"};
  EXPECT_EQ(TextList(texts), R"(["23.00", NULL, "**.**"])");
  const unsigned char zeroed[4] = {};
  // The one nonzero byte comes last, so a check that stops early would call this record zeroed.
  const unsigned char dirty[4] = {0, 0, 0, 1};
  EXPECT_EQ(RecordState(zeroed), "zeroed");
  EXPECT_EQ(RecordState(dirty), "dirty");
}

TEST(JournalFormat, LineAddsOutputAndCallbackOnlyWhenPresent) {
  EXPECT_EQ(JournalLine("Port_Close()", 0, "", std::nullopt), "Port_Close() = 0");
  EXPECT_EQ(JournalLine("LBERNRQ()", -10, "7", std::nullopt), "LBERNRQ() = -10 -> 7");
  EXPECT_EQ(JournalLine("LBERNRQ()", -20, "7", 2), "LBERNRQ() = -20 -> 7 [timeout callback -> 2]");
  // Without output the arrow goes too, and the callback's part follows the result directly.
  EXPECT_EQ(JournalLine("LBTRSHDR(0)", -20, "", -1), "LBTRSHDR(0) = -20 [timeout callback -> -1]");
}

TEST(JournalFormat, NullRecordsAndValueBlocks) {
  EXPECT_EQ(TransLineRecord(nullptr), "NULL");
  EXPECT_EQ(TransEndRecord(nullptr), "NULL");
  EXPECT_EQ(TransExitRecord(nullptr), "NULL");
  EXPECT_EQ(TransValueRecord(nullptr), "NULL");
  // A null text inside a record is NULL in its place; only a null record is NULL as a whole.
  TTransValue value{-3, nullptr};
  EXPECT_EQ(TransValueRecord(&value), "{-3, NULL}");
}

// What a reader gets back of a line: each part as JournalLine was given it.
TEST(JournalFormat, ALineReadsBackAsItWasWritten) {
  struct Case {
    std::string entry;
    std::string arguments;
    int result;
    std::string output;
    std::optional<int> callbackResult;
  };
  // This text contains a whole false line ending, with result, output and callback, so a parser
  // that merely searches for ") = " or " -> " would cut the line in the wrong place.
  const std::string trickyName = QuotedText("a) = 1 -> \"(b)\" [timeout callback -> 2] ' \\");
  for (const Case& c : {
           Case{"Port_Close", "", 0, "", std::nullopt},
           Case{"Port_Open", R"("COM1", 9600)", -4, "", std::nullopt},
           Case{"LBERNRQ", "", -20, "7", 2},
           Case{"LBTRSHDR", "0", -20, "", -1},
           Case{"GetStatus_Printer", "", 0, "[1,0,0]", std::nullopt},
           Case{"O_LBFSTRQ", "0, zeroed", 0, R"(3, ["23.00", NULL, "]"])", std::nullopt},
           Case{"LBTRSLN", "{1, 0, " + trickyName + R"(, 0, "1", ')', 0, "1", 0, "1", 0, "0.00"})", -25, "",
                std::nullopt},
           Case{"LBTRSLN", R"({2, 0, "x", 0, "1", ''', 0, "1", 0, "1", 0, "0.00"})", 0, "", std::nullopt},
           Case{"ErrorMessage", trickyName + ", -25", 0, "", std::nullopt},
       }) {
    // JournalLine takes the call as one text, so the parentheses are added here; ParseJournalLine
    // has to give the arguments back without them.
    const std::string line = JournalLine(c.entry + "(" + c.arguments + ")", c.result, c.output, c.callbackResult);
    const std::optional<JournalCall> call = ParseJournalLine(line);
    ASSERT_TRUE(call.has_value()) << line;
    EXPECT_EQ(call->entry, c.entry) << line;
    EXPECT_EQ(call->arguments, c.arguments) << line;
    EXPECT_EQ(call->result, c.result) << line;
    EXPECT_EQ(call->output, c.output) << line;
    EXPECT_EQ(call->callbackResult, c.callbackResult) << line;
  }
}

TEST(JournalFormat, AKilledCallHasNoResultAndOtherLinesAreNoCalls) {
  const std::optional<JournalCall> killed = ParseJournalLine(R"(LBTRSLN({1, 0, "a(", 0}) [process killed])");
  ASSERT_TRUE(killed.has_value());
  EXPECT_EQ(killed->entry, "LBTRSLN");
  // The parenthesis inside the quoted "a(" must not count as an open one, or the call would seem
  // never to end.
  EXPECT_EQ(killed->arguments, R"({1, 0, "a(", 0})");
  EXPECT_EQ(killed->result, std::nullopt);
  // Parsing is all or nothing: a missing result, text after it, a callback answer that is no
  // number or a brace left open gives no call, not a partly filled one.
  for (const char* line :
       {"", "Port_Close", "Port_Close()", "Port_Close() =", "Port_Close() = x", "Port_Close() = 0 x",
        R"(LBTRSLN({1, 0, "cut short)", "Port_Close() = 0 [timeout callback -> x]", "LBTRSLN({1) = 0"}) {
    EXPECT_EQ(ParseJournalLine(line), std::nullopt) << line;
  }
}

TEST(JournalFormat, FieldsOfRecordsListsAndArguments) {
  // The name holds a comma, quotes and braces and the VAT letter is itself a comma, yet exactly
  // twelve fields must come out.
  const TTransLine line = LineRecord(7, "Chleb, \"razowy\" {1}", "1", ',', "4.00", "4.00");
  EXPECT_THAT(JournalFields(TransLineRecord(&line)),
              ::testing::ElementsAre("7", "0", R"("Chleb, \"razowy\" {1}")", "0", R"("1")", "','", "0", R"("4.00")",
                                     "0", R"("4.00")", "0", R"("0.00")"));
  EXPECT_THAT(JournalFields(R"(3, ["23.00", NULL])"), ::testing::ElementsAre("3", R"(["23.00", NULL])"));
  EXPECT_THAT(JournalFields("[1,0,255]"), ::testing::ElementsAre("1", "0", "255"));
  // The text begins with { and ends with }, but the two belong to different records, so neither
  // may be stripped as an outer brace.
  EXPECT_THAT(JournalFields(R"({0, "0"}, {1, NULL})"), ::testing::ElementsAre(R"({0, "0"})", "{1, NULL}"));
  EXPECT_THAT(JournalFields(""), ::testing::IsEmpty());
  EXPECT_THAT(JournalFields("{}"), ::testing::IsEmpty());
}

TEST(JournalFormat, QuotedTextsReadBackToTheirBytes) {
  std::string every;
  // Starts at 1 because a zero byte would end the C string that QuotedText reads.
  for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
  // The third text holds a backslash followed by x41 as plain characters; it must come back as
  // those four and not as the letter A.
  for (const std::string& bytes : {std::string(), std::string("Mas\x92o"), std::string("\"\\x41\""), every}) {
    EXPECT_EQ(UnquotedText(QuotedText(bytes.c_str())), bytes) << QuotedText(bytes.c_str());
  }
  // In "a\" the last quote is escaped, so the text never ends; in "a"b" an unescaped quote comes
  // before the end.
  for (const char* field : {"NULL", "", "\"", "\"a", "a\"", R"("a\")", R"("a"b")", "'a'"}) {
    EXPECT_EQ(UnquotedText(field), std::nullopt) << field;
  }
}

}  // namespace
}  // namespace virtual_printer
