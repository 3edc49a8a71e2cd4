#include "platform/device_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct NameCase {
  const char* Name;
  bool Reserved;
};

// Windows' device names, whatever their letter case and extension, and the names near them that are ordinary.
TEST(IsReservedDeviceName, TellsTheDevicesNamesFromOrdinaryOnes) {
  const std::vector<NameCase> cases = {
      {"CON", true},
      {"con", true},
      {"Prn", true},
      {"AUX", true},
      {"nul", true},
      {"COM1", true},
      {"com9", true},
      {"LPT1", true},
      {"lpt9", true},
      {"COM1.log", true},
      {"NUL.txt", true},
      {"con.tar.gz", true},
      {"CON.", true},
      {"CON ", true},
      {"NUL .txt", true},
      {"COM1:", true},
      {"AUX:", true},
      {"COM\xC2\xB9", true},
      {"LPT\xC2\xB3", true},
      {"COM0", false},
      {"LPT0", false},
      {"COM10", false},
      {"COM", false},
      {"LPT", false},
      {"COMA", false},
      {"CONSOLE", false},
      {"NULL", false},
      {"AUXILIARY", false},
      {"PRN1", false},
      {"COM 1", false},
      {" CON", false},
      {"xCON", false},
      {"Kasa COM1", false},
      {"COM1-kasa", false},
      {"kasa.CON", false},
      {"COM\xC2\xB4", false},
      {"", false},
      {".", false},
      {"..", false},
      {"Sklep \xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       false},
  };
  for (const NameCase& each : cases) {
    EXPECT_EQ(IsReservedDeviceName(each.Name), each.Reserved) << '"' << each.Name << '"';
  }
}

struct PathCase {
  const char* Path;
  std::optional<std::string> Found;
};

// Any part of a path counts, between backslashes or slashes, from the drive to the last folder.
TEST(ReservedDeviceNameIn, FindsTheFirstPartOfAPathThatNamesADevice) {
  const std::vector<PathCase> cases = {
      {"C:\\Kasa\\COM1", "COM1"},
      {"C:\\Kasa\\com1\\", "com1"},
      {"C:\\Kasa\\COM1\\kasa 1", "COM1"},
      {"C:/Kasa/LPT2.dir/x", "LPT2.dir"},
      {"NUL", "NUL"},
      {"aux\\prn", "aux"},
      {"\\\\serwer\\CON\\kasa", "CON"},
      {"C:\\Kasa\\Drukarka COM1", std::nullopt},
      {"C:\\Kasa\\COM10", std::nullopt},
      {"C:\\Sklep \xC5\x81\xC3\xB3"
       "d\xC5\xBA\\kasa 1",
       std::nullopt},
      {"C:\\", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"/srv/till/COM1x", std::nullopt},
  };
  for (const PathCase& each : cases) {
    EXPECT_EQ(ReservedDeviceNameIn(each.Path), each.Found) << '"' << each.Path << '"';
  }
}

}  // namespace
