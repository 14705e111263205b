// config.inf as anyone may have written it, through the reader the window uses at start.
// Whatever the file holds, reading it must stay within its bytes; and what the reader
// took must come back unchanged when saved and read again (a save must not move a title
// into another key, nor lose one).
// The file is written in the working folder, where the reader looks for it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FakeDialog.h"
#include "storage/ConfigFile.h"

using torvik::testing::FakeDialog;

namespace {

// Removed first: truncating a file on ext4 makes its close wait for the disk.
void WriteConfig(const std::string& text) {
    std::remove(torvik::kConfigFile);
    std::FILE* file = std::fopen(torvik::kConfigFile, "wb");
    if (!file) std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The dialog as the template makes it, built once: each input starts from a copy.
const FakeDialog& FreshDialog() {
    static const FakeDialog dialog;
    return dialog;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteConfig(std::string(reinterpret_cast<const char*>(data), size));
    FakeDialog dialog = FreshDialog();
    torvik::Settings settings;
    if (!torvik::LoadConfig(settings, dialog)) std::abort();
    const std::string saved = torvik::ConfigText(settings, dialog);

    WriteConfig(saved);
    FakeDialog again = FreshDialog();
    torvik::Settings reread;
    if (!torvik::LoadConfig(reread, again)) std::abort();
    if (torvik::ConfigText(reread, again) != saved) {
        std::fprintf(stderr, "saved and read again, the settings changed:\n%s\n---\n%s\n", saved.c_str(),
                     torvik::ConfigText(reread, again).c_str());
        std::abort();
    }
    return 0;
}
