#include <errno.h>
#include <iconv.h>
#include <unistd.h>

#include "platform/TextEncoding.h"

namespace torvik {

namespace {

// GBK into another encoding through iconv. A character the target cannot hold becomes
// `stand_in`: the whole character (a lead byte takes its trail byte with it), or, where
// `byteWise`, one byte at a time.
std::string FromGbk(const std::string& gbk, const std::string& target, const char* standIn, bool byteWise) {
    if (gbk.empty()) return {};
    iconv_t cd = iconv_open(target.c_str(), "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return gbk;
    std::string out;
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char buffer[256];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
        out.append(buffer, dst);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += standIn;
            const std::size_t skip = !byteWise && static_cast<unsigned char>(*in) >= 0x81 && inLeft >= 2 ? 2 : 1;
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8FromGbk(const std::string& gbk) {
    return FromGbk(gbk, "UTF-8", "\xEF\xBF\xBD", true);  // U+FFFD, as Windows does for a byte it cannot map
}

std::string TextInCodePage(const std::string& gbk, unsigned codePage) {
    return FromGbk(gbk, codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage), "?", false);
}

std::string ComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "?";
    return name;
}

}  // namespace torvik
