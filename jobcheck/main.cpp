// fiscal-job-check: shows the receipt that the driver would print from a job file, and its traps.
#include <iostream>
#include <string>
#include <vector>

#include "jobcheck/command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunJobCheck(arguments, std::cout, std::cerr);
}
