/*
 * Checks the lookups against literal texts, with W applied to the expected UTF-8 strings that hold
 * Polish letters. The cases concentrate on the gaps between known numbers and on the borders where
 * LibraryErrorText changes from one rule to the next.
 */
#include "status/error_messages.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

TEST(PrinterErrorText, KnownNumbersAndTheRest) {
  EXPECT_EQ(PrinterErrorText(0), "Operacja poprawna");
  EXPECT_EQ(PrinterErrorText(18), W("Błędne oznaczenie stawki PTU"));
  EXPECT_EQ(PrinterErrorText(20), W("Błąd wartości BRUTTO "));
  EXPECT_EQ(PrinterErrorText(29), W("Żądanie zakończenia nierozpoczętej transakcji"));
  EXPECT_EQ(PrinterErrorText(100), W("Brak odpowiedzi drukarki (wyłączona, off line) ?"));
  // These numbers have no entry; many sit right beside a known one, such as 97 and 99 around 98.
  // Streaming n names the number that failed.
  for (int n : {3, 10, 14, 22, 30, 93, 95, 97, 99, 101, 255}) EXPECT_EQ(PrinterErrorText(n), W("Błąd nieznany")) << n;
}

struct LibraryCase {
  int32_t deviceState;
  int32_t code;
  const char* text;  // UTF-8
};

TEST(LibraryErrorText, DeviceStateThenCodeThenUnknown) {
  // The first two rows pair a device state with a code that has a text of its own, to prove that
  // the state wins. The last three cover an unlisted kind inside the range and the kinds just
  // outside both of its ends.
  const LibraryCase cases[] = {
      {996, -20, "Drukarka jest w trybie transakcji"},
      {999, -1, "Drukarka nie jest on-line"},
      {0, -1, "Wystąpił błąd (ogólny)"},
      {0, -10, "Port nie został otwarty, a próbowano wysłać lub odebrać dane"},
      {0, -24, "Nieprawidłowa wartość sumy konrolnej"},
      {0, -60, "Błąd parametrów opcjonalnych (*3)"},
      {0, -11, "Błąd nieznany"},
      {0, -59, "Błąd nieznany"},
      {0, 7, "Błąd nieznany"},
      {0, -61, "Błąd nieznany"},  // kind 0xFFFF
      {0, static_cast<int32_t>(0xC0000000u), "Dostęp do nieprawidłowego obszaru pamięci (parametr nr.   1)"},
      {0, static_cast<int32_t>(0xD0000063u), "Nieprawidłowy rodzaj pola (zła postać) (parametr nr. 100)"},
      {0, static_cast<int32_t>(0xE0000002u), "Nieprawidłowa wartość parametru (parametr nr.   3)"},
      {0, static_cast<int32_t>(0xF000FFFFu), "Nieprawidłowa długość parametru (tekst) (parametr nr. 65536)"},
      {0, static_cast<int32_t>(0xC8000009u), "Błąd nieznany (parametr nr.  10)"},
      {0, static_cast<int32_t>(0xBFFF0000u), "Błąd nieznany"},
      {0, static_cast<int32_t>(0xF0010000u), "Błąd nieznany"},
  };
  for (const LibraryCase& c : cases) {
    // Starting from the text of success exposes a path that would leave the caller's text as it
    // was.
    std::string text = "Operacja poprawna";
    LibraryErrorText(text, c.deviceState, c.code);
    EXPECT_EQ(text, W(c.text)) << c.deviceState << " " << c.code;
  }
}
