// The printer's VAT rate table: conversion of rate texts to numbers.
// (ReadRates and DecodeRate are operations of the fiscal printer object.)
#ifndef PRINTER_VAT_RATE_TABLE_H
#define PRINTER_VAT_RATE_TABLE_H

#include <optional>
#include <string_view>

// The value of a decimal text: leading blanks (code 32 only), an optional sign, digits with an
// optional "." and digits, an optional exponent, nothing after. "." is the separator whatever the
// locale; 22, 22.0 and 22.00 give the same double. Nothing when the text does not convert.
std::optional<double> TextToRate(std::string_view text);

#endif  // PRINTER_VAT_RATE_TABLE_H
