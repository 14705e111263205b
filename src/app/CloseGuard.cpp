#include "app/CloseGuard.h"

#include "app/PromptTexts.h"
#include "device/CommandProtocol.h"

namespace torvik {

bool CloseGuard::MayClose() {
    if (asking_) return false;
    if (!state_.link.connected) return true;
    const LanguageIndex language = state_.settings.language;
    // The timeout the board was given with its feeds, in whole seconds.
    const int seconds = FeedByte(state_.settings.timeoutSeconds) * 10;
    asking_ = true;
    const bool yes = dialog_.AskYesNo(TextOf(PromptText::CloseTitle, language), CloseQuestion(language, seconds));
    asking_ = false;
    return yes;
}

}  // namespace torvik
