/*
 * Builds each text the /service verbs print, picking Chinese or English by IsChinese(language).
 * Line adds CR LF to whichever text is picked. Failure lines name the service manager's step
 * through StepEnglish or StepChinese and put the error number after it. UnsafeFolderLine states
 * the folder's problem and then advises moving Torvik; ServiceDescriptionText is the only result
 * built without a line ending.
 */
#include "app/ServiceTexts.h"

namespace torvik {
namespace {

// Appended after every unsafe-folder reason; it opens with a separator so it continues the
// reason's sentence.
const char kMoveEnglish[] = "; move Torvik to a folder only administrators may change, such as one under Program Files.";
const char kMoveChinese[] = "；请把 Torvik 移到只有管理员可以更改的文件夹，例如 Program Files 下的文件夹。";

// Both texts are built by the caller even though only one is used.
std::string Line(LanguageIndex language, const std::string& english, const std::string& chinese) {
    return (IsChinese(language) ? chinese : english) + "\r\n";
}

const char* StepEnglish(ServiceStep step) {
    switch (step) {
    case ServiceStep::Open: return "open the service manager";
    case ServiceStep::Query: return "read the Torvik service";
    case ServiceStep::Create: return "register the Torvik service";
    case ServiceStep::Configure: return "set the Torvik service's restart and shutdown settings";
    case ServiceStep::Start: return "start the Torvik service";
    case ServiceStep::Stop: return "stop the Torvik service";
    case ServiceStep::Delete: return "remove the Torvik service";
    }
    // A step outside the switch gives an empty name, so the failure line reads "Could not : error
    // N.".
    return "";
}

const char* StepChinese(ServiceStep step) {
    switch (step) {
    case ServiceStep::Open: return "打开服务管理器";
    case ServiceStep::Query: return "读取 Torvik 服务";
    case ServiceStep::Create: return "注册 Torvik 服务";
    case ServiceStep::Configure: return "设置 Torvik 服务的重启和关机选项";
    case ServiceStep::Start: return "启动 Torvik 服务";
    case ServiceStep::Stop: return "停止 Torvik 服务";
    case ServiceStep::Delete: return "删除 Torvik 服务";
    }
    return "";
}

}  // namespace

std::string ServiceUsageText(LanguageIndex language) {
    // Both verbs are shown on one line, each after the program name.
    return Line(language, "Usage: Torvik.exe /service install   or   Torvik.exe /service uninstall",
                "用法：Torvik.exe /service install 或 Torvik.exe /service uninstall");
}

// Both this line and NeedsElevationLine insert `verb` after "/service" and state that nothing was
// changed; this one gives no advice on how to run elevated.
std::string NeedsAdministratorLine(const std::string& verb, LanguageIndex language) {
    return Line(language, "/service " + verb + " needs an administrator; nothing was changed.",
                "/service " + verb + " 需要管理员权限；未做任何更改。");
}

std::string NeedsElevationLine(const std::string& verb, LanguageIndex language) {
    return Line(language,
                "/service " + verb + " needs an administrator: run it from a command prompt started with \"Run as "
                "administrator\"; nothing was changed.",
                "/service " + verb + " 需要管理员权限：请在以“以管理员身份运行”打开的命令提示符中运行；未做任何更改。");
}

std::string FolderCheckSkippedUnderWineLine(LanguageIndex language) {
    return Line(language,
                "Under Wine the folder's permissions are not checked: Wine makes them up from the Unix file modes.",
                "在 Wine 下不检查文件夹的权限：Wine 的权限是由 Unix 文件模式生成的。");
}

std::string FailureFlagUnknownUnderWineLine(LanguageIndex language) {
    return Line(language,
                "Under Wine the service manager takes no setting to restart the service when it stops with an "
                "error; it is left out there.",
                "在 Wine 下服务管理器不接受“服务出错停止时重启”的设置；此处略过。");
}

// Each reason starts with the folder's path, except Unreadable, which leads with "Cannot read" and
// ends with the error number.
std::string UnsafeFolderLine(const FolderVerdict& verdict, LanguageIndex language) {
    const bool chinese = IsChinese(language);
    std::string why;
    switch (verdict.problem) {
    // No problem gives an empty string with no CR LF, so printing it prints nothing.
    case FolderProblem::None: return "";
    case FolderProblem::WritableBy:
        // `who` names the account that may change the folder.
        why = chinese ? verdict.path + " 可被 " + verdict.who + " 更改，不能作为以 LocalSystem 运行的服务的文件夹"
                      : verdict.path + " may be changed by " + verdict.who +
                            ", so a service running as LocalSystem must not run from it";
        break;
    case FolderProblem::NullDacl:
        why = chinese ? verdict.path + " 没有访问控制列表，任何人都可以更改它"
                      : verdict.path + " has no access control list, so everyone may change it";
        break;
    case FolderProblem::ForeignOwner:
        why = chinese ? verdict.path + " 的所有者是 " + verdict.who + "，该用户可以更改其权限"
                      : verdict.path + " is owned by " + verdict.who + ", who may change who may write it";
        break;
    case FolderProblem::Unreadable:
        why = chinese ? "无法读取谁可以更改 " + verdict.path + "(错误 " + std::to_string(verdict.error) + ")"
                      : "Cannot read who may change " + verdict.path + " (error " + std::to_string(verdict.error) + ")";
        break;
    }
    // Built without Line, because the move advice must come between the reason and the line
    // ending.
    return why + (chinese ? kMoveChinese : kMoveEnglish) + "\r\n";
}

std::string InstalledElsewhereLine(const std::string& folder, LanguageIndex language) {
    // The other folder is named so the user knows where to run the uninstall.
    return Line(language,
                "The Torvik service is already installed from " + folder + "; run /service uninstall there first. "
                "Nothing was changed.",
                "Torvik 服务已从 " + folder + " 安装；请先在那里运行 /service uninstall。未做任何更改。");
}

std::string AlreadyInstalledLine(LanguageIndex language) {
    return Line(language, "The Torvik service is already installed from this folder, and it runs.",
                "Torvik 服务已从此文件夹安装，并且正在运行。");
}

std::string InstalledLine(LanguageIndex language) {
    return Line(language,
                "The Torvik service is installed and running: it feeds the board from boot, before anyone logs on.",
                "Torvik 服务已安装并在运行：从开机起、在任何人登录之前就喂狗。");
}

std::string NotInstalledLine(LanguageIndex language) {
    return Line(language, "No Torvik service is installed; nothing to remove.", "未安装 Torvik 服务；无需删除。");
}

std::string UninstalledLine(LanguageIndex language) {
    return Line(language, "The Torvik service is stopped and removed.", "Torvik 服务已停止并删除。");
}

// Step Start with error 5 gives "Could not start the Torvik service: error 5." followed by CR LF.
std::string ServiceManagerFailedLine(ServiceStep step, unsigned long error, LanguageIndex language) {
    const std::string number = std::to_string(error);
    return Line(language, std::string("Could not ") + StepEnglish(step) + ": error " + number + ".",
                std::string("无法") + StepChinese(step) + "：错误 " + number + "。");
}

std::string StoppedWhileStartingLine(unsigned long exitCode, LanguageIndex language) {
    const std::string code = std::to_string(exitCode);
    // The exit code is printed as the service manager gave it, in decimal.
    return Line(language, "The Torvik service stopped as it started (exit code " + code + "); see RunLog.txt.",
                "Torvik 服务启动时即停止(退出代码 " + code + ")；请查看 RunLog.txt。");
}

std::string StillStartingLine(unsigned seconds, LanguageIndex language) {
    const std::string s = std::to_string(seconds);
    // With 30 seconds this reads "...was not running after 30 s.".
    return Line(language, "The Torvik service is installed but was not running after " + s + " s.",
                "Torvik 服务已安装，但 " + s + " 秒后仍未运行。");
}

std::string StillStoppingLine(unsigned seconds, LanguageIndex language) {
    const std::string s = std::to_string(seconds);
    // The service is reported as removed once it stops, not as already removed.
    return Line(language,
                "The Torvik service did not stop within " + s + " s; it is removed once it stops.",
                "Torvik 服务在 " + s + " 秒内未停止；停止后即被删除。");
}

std::string NotStartedByServiceManagerLine(LanguageIndex language) {
    // Printed when /service run is started by anything but the service manager.
    return Line(language, "/service run is for the service manager; install the service with /service install.",
                "/service run 只供服务管理器使用；请用 /service install 安装服务。");
}

std::string ServiceDescriptionText(LanguageIndex language) {
    // No line ending, since the service manager shows this text beside the service rather than
    // printing it.
    return IsChinese(language) ? "从开机起为看门狗板喂狗，并运行无需桌面的 Torvik 规则；用户会话中的 Torvik 窗口是它的代理。"
                               : "Feeds the watchdog board from boot and runs the Torvik rules that need no desktop; "
                                 "the Torvik window in a user's session is its agent.";
}

}  // namespace torvik
