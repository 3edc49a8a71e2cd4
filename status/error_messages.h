// Every Polish description that the status file can carry (Windows-1250 bytes).
#ifndef STATUS_ERROR_MESSAGES_H
#define STATUS_ERROR_MESSAGES_H

#include <cstdint>
#include <string>

// The text of a printer error number 0..255 (100: no answer); "Błąd nieznany" for numbers without a text.
std::string PrinterErrorText(int errorNumber);

// The text of a device state 996..999; the empty text for any other value.
std::string DeviceStateText(int32_t deviceState);

// Replaces text with the description of the device state, when there is one, else of the library
// code. A parameter-error code (below -60) of a kind 0xC000..0xF000 gets its kind's text and the
// parameter number; every code without a text of its own gives "Błąd nieznany" (never the text
// of success that the caller passes in).
void LibraryErrorText(std::string& text, int32_t deviceState, int32_t libraryCode);

#endif  // STATUS_ERROR_MESSAGES_H
