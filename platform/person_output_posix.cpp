#include <iostream>

#include "platform/person_output.h"

// A terminal here takes UTF-8 as it is.
std::ostream& PersonOut() { return std::cout; }

std::ostream& PersonErr() { return std::cerr; }
