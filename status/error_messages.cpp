/*
 * Finds Polish error descriptions by number in constant tables and returns them as Windows-1250
 * text. Each table is built from UTF-8 literals by Converted on first use and then kept unchanged.
 * PrinterErrorText and DeviceStateText are single lookups that differ in what a missing number
 * gives: the unknown-error text or an empty one. LibraryErrorText works in steps: a non-zero
 * device state decides alone, then codes below -60 are taken apart as parameter errors, and the
 * rest go to the library table.
 */
#include "status/error_messages.h"

#include <map>

#include "platform/cp1250.h"
#include "platform/number_text.h"

namespace {

using Table = std::map<int64_t, std::string>;

// Texts are kept here as UTF-8 and converted once.
Table Converted(std::initializer_list<std::pair<const int64_t, const char*>> entries) {
  Table table;
  // emplace keeps the first entry of a key, so a number listed twice would silently lose its
  // second text.
  for (const auto& [key, text] : entries) table.emplace(key, Cp1250FromUtf8(text));
  return table;
}

// A function-local static, like the tables below: it is converted at the first call, and the
// returned reference stays valid until the program ends.
const std::string& UnknownError() {
  static const std::string text = Cp1250FromUtf8("Błąd nieznany");
  return text;
}

// Numbers left out, such as 3 or 22, get the unknown-error text in PrinterErrorText. The space
// that ends the text of 20 is part of it, and the test compares it.
const Table& PrinterErrors() {
  static const Table table = Converted({
      {0, "Operacja poprawna"},
      {1, "Nie zainicjowany zegar czasu rzeczywistego"},
      {2, "Błąd bajtu kontrolnego"},
      {4, "Zły numer linii paragonu"},
      {5, "Błąd operacji z zegarem"},
      {6, "Błąd operacji z pamięcią fiskalną"},
      {7, "Błąd daty"},
      {8, "Niezerowe totalizery"},
      {9, "Błąd I/O"},
      {15, "Błąd w dodatkowych liniach nagłówka"},
      {16, "Błędna nazwa towaru"},
      {17, "Błędne oznaczenie ilości"},
      {18, "Błędne oznaczenie stawki PTU"},
      {19, "Błąd wartości CENA TOWARU"},
      {20, "Błąd wartości BRUTTO "},
      {21, "Sekwencja odebrana przy niewłączonym trybie transakcji"},
      {23, "Błędna liczba linii paragonu"},
      {24, "Przepełnienie bufora drukarki"},
      {25, "Błędny kod terminala/kasjera (zła długość lub format), lub błędna treść dodatkowych linii"},
      {26, "Błąd kwoty wpłata"},
      {27, "Błędna suma całkowita"},
      {28, "Przepełnienie totalizera"},
      {29, "Żądanie zakończenia nierozpoczętej transakcji"},
      {94, "Przepełnienie kwoty sprzedaży"},
      {98, "Zwora serwisowa"},
      {100, "Brak odpowiedzi drukarki (wyłączona, off line) ?"},
  });
  return table;
}

// DeviceCause in status/status_report.cpp switches on the same numbers, so a state added here
// needs a cause there as well.
const Table& DeviceStates() {
  static const Table table = Converted({
      {996, "Drukarka jest w trybie transakcji"},
      {997, "Błąd mechanizmu/sterownika"},
      {998, "Brak papieru lub akumulator rozładowany"},
      {999, "Drukarka nie jest on-line"},
  });
  return table;
}

// Only keys from -60 upwards can be found here, because LibraryErrorText sends lower codes to
// ParameterErrorText first.
const Table& LibraryCodes() {
  static const Table table = Converted({
      {-1, "Wystąpił błąd (ogólny)"},
      {-2, "Błąd allokacji pamięci"},
      {-3, "Błąd CreateFile (plik)"},
      {-4, "Błąd CreateFile (port)"},
      {-5, "Błąd funkcji ReadFile (plik)"},
      {-6, "Błąd funkcji ReadFile (port)"},
      {-7, "Błąd funkcji WriteFile (plik)"},
      {-8, "Błąd funkcji WriteFile (port)"},
      {-9, "Błąd ustawiania parametrów portu"},
      {-10, "Port nie został otwarty, a próbowano wysłać lub odebrać dane"},
      {-20, "Zupełny brak odpowiedzi (w wyznaczonym czasie)"},
      {-21, "Za długie oczekiwanie na odpowiedź (na odbiór całej ramki)"},
      {-22, "W przypadku timeout-u użytkownik wybrał ponowne wysłanie ramki"},
      {-23, "Przekroczona liczba prób (protokół włoski)"},
      {-24, "Nieprawidłowa wartość sumy konrolnej"},
      {-25, "Zasygnalizowano błąd wykonania rozkazu (*1)"},
      {-26, "Nieznana / nieprawidłowa ramka"},
      {-27, "Nieznana (nierozpoznana) komenda"},
      {-28, "Zapełniono bufor wejściowy w oczekiwaniu"},
      {-29, "Nie jest możliwe wygenerowanie ramki (bufor zbyt krótki)"},
      {-41, "Nieprawidłowa zawartość pola - niezgodna z rodzajem (odpowiedź)"},
      {-42, "Nieprawidłowa liczba pól w ramce zwrotnej"},
      {-43, "Nieprawidłowe pole nagłówka ramki zwrotnej"},
      {-50, "Nieprawidłowe pole zwrotnego kodu (*2)"},
      {-51, "Nieprawidłowe pole (format) sumy kontrolnej"},
      {-52, "Nieprawidłowa odpowiedź na ENQ"},
      {-53, "Nieprawidłowa odpowiedź na DLE"},
      {-60, "Błąd parametrów opcjonalnych (*3)"},
  });
  return table;
}

const Table& ParameterErrorKinds() {
  static const Table table = Converted({
      {0xC000, "Dostęp do nieprawidłowego obszaru pamięci"},
      {0xD000, "Nieprawidłowy rodzaj pola (zła postać)"},
      {0xE000, "Nieprawidłowa wartość parametru"},
      {0xF000, "Nieprawidłowa długość parametru (tekst)"},
  });
  return table;
}

// Returns a pointer into the table, or null when the key is missing. It stays valid because the
// tables are static and never changed after they are built.
const std::string* Find(const Table& table, int64_t key) {
  const auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}

// A code below -60: the high 16 bits give the kind, the low 16 bits the parameter index from 0.
void ParameterErrorText(std::string& text, int32_t code) {
  // Working on unsigned bits makes the shift bring in zeros instead of copies of the sign. Code
  // -61 is 0xFFFFFFC3, so its kind is 0xFFFF, which lies outside the range below and gives the
  // plain unknown-error text.
  const auto bits = static_cast<uint32_t>(code);
  const uint32_t kind = bits >> 16;
  if (kind < 0xC000 || kind > 0xF000) {
    text = UnknownError();
    return;
  }
  // A kind inside the range but without an entry still names its parameter: 0xC8000009 gives the
  // unknown-error text with parameter 10.
  const std::string* kindText = Find(ParameterErrorKinds(), kind);
  // The index counts from 0 and is shown from 1, padded to three places: 0xD0000063 holds 99 and
  // shows 100. The sum is done in 32 bits, so 0xFFFF becomes 65536 and does not wrap to 0.
  text = (kindText != nullptr ? *kindText : UnknownError()) + " (parametr nr. " + RightAligned((bits & 0xFFFF) + 1, 3) +
         ")";
}

}  // namespace

std::string PrinterErrorText(int errorNumber) {
  const std::string* text = Find(PrinterErrors(), errorNumber);
  return text != nullptr ? *text : UnknownError();
}

std::string DeviceStateText(int32_t deviceState) {
  const std::string* text = Find(DeviceStates(), deviceState);
  return text != nullptr ? *text : std::string();
}

void LibraryErrorText(std::string& text, int32_t deviceState, int32_t libraryCode) {
  // The library code is not looked at once a device state is set: state 996 with code -20 gives
  // the text of 996.
  if (deviceState != 0) {
    text = DeviceStateText(deviceState);
    return;
  }
  // The border is exact: -60 has its own entry in the table, and -61 is the first code read as
  // kind and index.
  if (libraryCode < -60) {
    ParameterErrorText(text, libraryCode);
    return;
  }
  const std::string* codeText = Find(LibraryCodes(), libraryCode);
  // Zero and positive codes end here too and have no entry, so the caller's earlier text is
  // replaced on every path.
  text = codeText != nullptr ? *codeText : UnknownError();
}
