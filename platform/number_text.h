// The platform's conversions between numbers and their texts, as the run needs them.
#ifndef PLATFORM_NUMBER_TEXT_H
#define PLATFORM_NUMBER_TEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value of a decimal text: leading blanks (code 32 only), an optional sign, digits with an
// optional "." and digits, an optional exponent, nothing after. "." is the separator whatever the
// locale; the value is the nearest double to the exact decimal, so 22, 22.0 and 22.00 are equal.
// Nothing when the text does not convert or its value is out of range.
std::optional<double> TextToFloat(std::string_view text);

// The number in the general format with at most 15 significant digits and "." as separator:
// fixed below 1E15 and from 0.00001 on, scientific otherwise (1.5E20, 1E-6); 0 gives "0".
std::string FloatToText(double number);

// The number right-aligned in a field of the width, padded with blanks; wider numbers take the room they need.
std::string RightAligned(std::uint32_t number, std::size_t width);

#endif  // PLATFORM_NUMBER_TEXT_H
