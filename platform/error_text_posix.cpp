/*
 * Passes on the text of strerror, without adding the number.
 */
#include <cstring>

#include "platform/error_text.h"

std::string SystemErrorText(unsigned long code) { return std::strerror(static_cast<int>(code)); }
