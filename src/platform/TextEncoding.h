// Conversions the program needs beyond its own GBK texts, and the name of this PC.
#pragma once

#include <string>

namespace torvik {

// The GBK (code page 936) bytes as UTF-8; a byte sequence GBK does not define becomes U+FFFD.
std::string Utf8FromGbk(const std::string& gbk);

// The GBK text in the code page `codePage` (936, 437, 65001 for UTF-8, ...), as a
// console program's output is read: a character the page cannot hold becomes '?'.
std::string TextInCodePage(const std::string& gbk, unsigned codePage);

// This computer's NetBIOS name (GBK); "?" when it cannot be read.
std::string ComputerName();

}  // namespace torvik
