/*
 * Windows are listed first and their titles are read afterwards, so the stop flag is checked only
 * between title reads. ProgramIsAmong and ProgramIsHung then work on the lists that the scan
 * returns.
 */
#include "supervision/WindowTitles.h"

#include <algorithm>

#include "base/GbkText.h"

namespace torvik {

std::vector<std::string> ScanWindowTitles(WindowList& windows, const std::atomic<bool>* stop, std::vector<bool>* hung) {
    struct Listed {
        WindowHandle window;
        bool hung;
    };
    std::vector<Listed> listed;
    windows.EnumTopLevel([&](WindowHandle w) {
        if (windows.Style(w) & kWindowStyleVisible) {
            if (!windows.IsGhost(w)) listed.push_back({w, windows.IsHung(w)});
        } else if (windows.IsHung(w)) {
            listed.push_back({w, true});  // hidden behind its ghost
        }
    });
    std::vector<std::string> titles;
    titles.reserve(listed.size());
    for (const Listed& l : listed) {
        if (stop && *stop) break;
        std::string title;
        // Skipping here, before either push, keeps titles and hung index-aligned.
        if (!windows.Title(l.window, title)) continue;
        titles.push_back(CutAtCharBoundary(title, kTitleLimit));
        if (hung) hung->push_back(l.hung);
    }
    return titles;
}

bool ProgramIsAmong(const std::string& appName, const std::vector<std::string>& titles) {
    return std::find(titles.begin(), titles.end(), appName) != titles.end();
}

bool ProgramIsHung(const std::string& appName, const std::vector<std::string>& titles, const std::vector<bool>& hung) {
    bool seen = false;
    // With an empty hung list the loop does not run, and the answer is false.
    for (std::size_t i = 0; i < titles.size() && i < hung.size(); ++i) {
        if (titles[i] != appName) continue;
        if (!hung[i]) return false;  // one window of the program still answers
        seen = true;
    }
    // Titles {"A","A"} with hung {true,true} give true for "A". With {true,false}, the second "A"
    // returns false. A name that no title matches gives false.
    return seen;
}

}  // namespace torvik
