/*
 * Parses strict dotted-decimal IPv4 into four octets, field by field. On failure, some octets may
 * already have been written.
 */
#include "supervision/DottedDecimal.h"

namespace torvik {

bool ParseDottedDecimal(const std::string& text, unsigned char (&octets)[4]) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.', start);
        // Exactly three dots are allowed: fields 0-2 must end at a dot and field 3 must find none,
        // so "1.2.3.4.5" fails.
        if ((i < 3) != (dot != std::string::npos)) return false;
        const std::size_t end = dot == std::string::npos ? text.size() : dot;
        const std::size_t digits = end - start;
        if (digits == 0 || digits > 3 || (digits > 1 && text[start] == '0')) return false;
        int value = 0;
        for (std::size_t k = start; k < end; ++k) {
            if (text[k] < '0' || text[k] > '9') return false;
            value = value * 10 + (text[k] - '0');
        }
        if (value > 255) return false;
        octets[i] = static_cast<unsigned char>(value);
        start = end + 1;
    }
    return true;
}

}  // namespace torvik
