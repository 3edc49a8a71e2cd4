// Exact decimal numbers as the printer reads them from texts: no sign, no exponent, no floating point.
#ifndef VIRTUAL_PRINTER_DECIMAL_H
#define VIRTUAL_PRINTER_DECIMAL_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace virtual_printer {

// units / 10^scale, with units below 10^18 and scale at most 18.
struct Decimal {
  std::uint64_t units = 0;
  unsigned scale = 0;
};

// The number a text writes: digits with an optional full stop ("12", "4.50", ".5", "3."), at least one
// digit, at most 18 significant digits; nullopt for anything else.
std::optional<Decimal> ParseDecimal(std::string_view text);

// The number in whole hundredths; nullopt when it has a non-zero digit past the second decimal or does
// not fit a signed 64-bit count.
std::optional<std::int64_t> ExactHundredths(Decimal number);

// a × b rounded half-up to whole hundredths; nullopt when that does not fit a signed 64-bit count.
std::optional<std::int64_t> RoundedProductHundredths(Decimal a, Decimal b);

// a + b in hundredths, either of any sign (the job-file checker puts lines below 0 into a receipt); nullopt when the
// sum does not fit a signed 64-bit count.
std::optional<std::int64_t> SumHundredths(std::int64_t a, std::int64_t b);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_DECIMAL_H
