#include <iostream>

#include "platform/application.h"

// Without a desktop the message goes to standard error as one line, prefixed with the program's name.
void TApplication::ShowException(const std::exception& error) const {
  std::cerr << title_ << ": " << MessageOf(error) << std::endl;
}
