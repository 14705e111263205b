// The language of every text the program shows or logs, picked once per run from
// config.inf: 0 English, 1 Chinese (GBK).
#pragma once

#include <cstdint>

namespace torvik {

using LanguageIndex = std::uint8_t;
constexpr LanguageIndex kEnglish = 0;
constexpr LanguageIndex kChinese = 1;

// Any odd index counts as Chinese.
constexpr bool IsChinese(LanguageIndex language) { return (language & 1) != 0; }

}  // namespace torvik
