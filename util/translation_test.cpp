#include "util/translation.h"

#include <gtest/gtest.h>

#include "util/catalogs.h"
#include "util/message_catalog.h"

namespace {

class TranslationTest : public ::testing::Test {
 protected:
  ~TranslationTest() override { SetLanguage(Language::English); }
};

TEST(Format, NumberedPlaceholdersTakeTheirArgumentsAndAnythingElseStays) {
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"{0} and {1}", "a and b"},
      {"{1}, {0}, {1}", "b, a, b"},
      {"{{0}} is {0}", "{0} is a"},
      {"{2} {x} {} {0", "{2} {x} {} {0"},  // no such argument, not a number, empty, unclosed
      {"}}{{", "}{"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.pattern, {"a", "b"}), c.text) << c.pattern;
}

TEST(PolishPluralForm, OneThenTwoToFourOutsideTheTeensThenTheRest) {
  const struct {
    unsigned long long n;
    unsigned form;
  } cases[] = {{1, 0}, {2, 1}, {4, 1}, {22, 1}, {104, 1}, {0, 2}, {5, 2}, {11, 2}, {12, 2}, {14, 2}, {21, 2}, {112, 2}};
  for (const auto& c : cases) EXPECT_EQ(PolishPluralForm(c.n), c.form) << c.n;
}

TEST_F(TranslationTest, PolishComesFromTheCatalogAndEnglishIsTheOriginal) {
  EXPECT_EQ(Tr("no receipt was open"), "no receipt was open");
  SetLanguage(Language::Polish);
  EXPECT_EQ(CurrentLanguage(), Language::Polish);
  EXPECT_EQ(Tr("no receipt was open"), "żaden paragon nie był otwarty");
  EXPECT_EQ(Tr("a text no catalog holds"), "a text no catalog holds");  // the original rather than nothing
  EXPECT_EQ(TrN("one thing", "things", 1), "one thing");
  EXPECT_EQ(TrN("one thing", "things", 3), "things");
}

TEST(MessageCatalog, TheBuiltInCatalogIsWholeAndBytesThatAreNoneHoldNothing) {
  const MessageCatalog polish(PolishCatalogBytes());
  EXPECT_GT(polish.Size(), 1u);
  EXPECT_EQ(polish.Find("no receipt was open"), "żaden paragon nie był otwarty");
  EXPECT_EQ(polish.Find(""), std::nullopt);  // the catalog's header is no translation
  for (const std::string_view bytes :
       {std::string_view(), std::string_view("not a catalog at all, long enough to hold a header"),
        PolishCatalogBytes().substr(0, 30)}) {
    const MessageCatalog broken(bytes);
    EXPECT_EQ(broken.Size(), 0u);
    EXPECT_EQ(broken.Find("no receipt was open"), std::nullopt);
  }
}

}  // namespace
