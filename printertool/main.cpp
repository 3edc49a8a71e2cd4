// fiscal-printer: tells a program at the till or in the back office what the fiscal printer holds, and clears a
// receipt left open (see printer_tool.h).
#include <iostream>
#include <string>
#include <vector>

#include "printertool/printer_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunPrinterTool(arguments, std::cout, std::cerr);
}
