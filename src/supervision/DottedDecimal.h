// An IPv4 address as a person writes it in config.inf: four decimal numbers 0-255
// joined by dots. Names are never resolved, and a leading zero is refused, since the
// system would read it as octal ("017.0.0.1" is 15.0.0.1).
#pragma once

#include <string>

namespace torvik {

bool ParseDottedDecimal(const std::string& text, unsigned char (&octets)[4]);

}  // namespace torvik
