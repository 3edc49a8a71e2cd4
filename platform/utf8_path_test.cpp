#include "platform/utf8_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

// A path made from UTF-8 reads back as the same UTF-8, whatever its letters, and names the same file as the
// platform's functions (here the tests' own) do.
TEST(Utf8Path, MakesAndReadsPathsOfAnyLetters) {
  for (const std::string name : {"kasa 1", "Sklep Łódź", "Żółć ☃.ini"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), name);
    EXPECT_EQ(Utf8FromPath((PathFromUtf8("Sklep") / PathFromUtf8(name)).filename()), name);
  }
  ScratchWorkingDir dir;
  const std::filesystem::path folder = PathFromUtf8("Sklep Łódź");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  WriteBytes("Sklep Łódź/STATUS.INI", "[RECEIPT]\r\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "STATUS.INI"));
  std::string listed;
  for (const auto& entry : std::filesystem::directory_iterator(".")) listed += Utf8FromPath(entry.path().filename());
  EXPECT_EQ(listed, "Sklep Łódź");
}

}  // namespace
