// What the tool accepts as a rate of the printer's table, in the form the printer reports it.
#ifndef VIRTUAL_PRINTER_TOOL_RATE_SETTING_H
#define VIRTUAL_PRINTER_TOOL_RATE_SETTING_H

#include <optional>
#include <string>
#include <string_view>

namespace virtual_printer {

// The rate text the printer keeps for a setting: "**.**" (not defined) as it is; a rate from 0.00 to 100.00
// with exactly two decimals in the printer's own form ("7.00" gives "07.00"); nothing for anything else.
std::optional<std::string> RateSetting(std::string_view text);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_TOOL_RATE_SETTING_H
