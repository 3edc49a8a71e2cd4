// A rate of the printer's table as a person types it, in the form the printer reports it: the rule that the
// virtual printer's tool and the job-file checker share.
#ifndef UTIL_RATE_SETTING_H
#define UTIL_RATE_SETTING_H

#include <optional>
#include <string>
#include <string_view>

// The rate text the printer keeps for a setting: "**.**" (not defined) as it is; a rate from 0.00 to 100.00
// with exactly two decimals in the printer's own form ("7.00" gives "07.00"); nothing for anything else.
std::optional<std::string> RateSetting(std::string_view text);

#endif  // UTIL_RATE_SETTING_H
