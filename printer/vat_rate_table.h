// The printer's VAT rate table as the driver holds it, and the rate letter of a VAT text: the rules that
// the fiscal printer object applies, offered on their own so that a job file can be checked without a run.
#ifndef PRINTER_VAT_RATE_TABLE_H
#define PRINTER_VAT_RATE_TABLE_H

#include <array>
#include <string>

// Slots A..G as values: the rate in percent; -1.0 for a slot the printer reports as not defined ("**.**"),
// -9.0 for a text that does not convert.
using RateTable = std::array<double, 7>;

// The table for the seven rate texts that the printer reports.
RateTable RateTableOf(const std::array<std::string, 7>& texts);

// 'A'..'G' for the first slot holding the VAT text's value ("ZW" is 100), '|' when the text does not
// convert or no slot holds it.
char RateLetterOf(const std::string& vat, const RateTable& rates);

#endif  // PRINTER_VAT_RATE_TABLE_H
