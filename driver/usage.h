// What the driver prints instead of a receipt when a person asks it for help or for its version.
#ifndef DRIVER_USAGE_H
#define DRIVER_USAGE_H

#include <optional>
#include <string>
#include <vector>

// The text for a request of help (--help, -h, /?) or of the version (--version) as the first argument (argument 0
// is the program file); nothing for any other first argument, which stays the port text exactly as given.
std::optional<std::string> InformationRequested(const std::vector<std::string>& arguments);

#endif  // DRIVER_USAGE_H
