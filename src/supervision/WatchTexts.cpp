#include "supervision/WatchTexts.h"

#include <cstdio>

namespace torvik {
namespace {

bool Chinese(LanguageIndex language) { return (language & 1) != 0; }

}  // namespace

std::string NotRespondingLine(const std::string& title, LanguageIndex language) {
    return title + (Chinese(language) ? " 没有响应!" : " is not responding!");
}

std::string FileStaleLine(const std::string& path, int seconds, LanguageIndex language) {
    const std::string n = std::to_string(seconds);
    return Chinese(language) ? path + " 已经 " + n + " 秒没有变化!" : path + " has not changed for " + n + " seconds!";
}

std::string FileCannotBeReadLine(const std::string& path, LanguageIndex language) {
    return path + (Chinese(language) ? " 无法读取!" : " cannot be read!");
}

std::string LimitReachedLine(int resets, int hours, const std::string& until, LanguageIndex language) {
    char line[256];
    if (Chinese(language))
        std::snprintf(line, sizeof line,
                      "已达到重启次数上限：%d 小时内已重启 %d 次。Torvik 继续喂狗，%s 之前不会重启这台电脑。", hours,
                      resets, until.c_str());
    else
        std::snprintf(line, sizeof line,
                      "Reset limit reached: %d resets in %d hours. Torvik keeps feeding the board and will not reset "
                      "this PC before %s.",
                      resets, hours, until.c_str());
    return line;
}

std::string LimitLiftedLine(LanguageIndex language) {
    return Chinese(language) ? "重启次数已低于上限，可以再次重启这台电脑。"
                             : "Reset limit no longer reached: the rules may reset this PC again.";
}

const char* LimitStatusText(LanguageIndex language) {
    return Chinese(language) ? "已达到重启次数上限" : "Reset limit reached";
}

}  // namespace torvik
