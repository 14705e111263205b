// Runs a piece of a test in a child process that is held to file permissions. A
// test run as root could otherwise open a file whose permissions forbid it, and a
// file that "cannot be read" would be read all the same.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace torvik::testing {

constexpr uid_t kNobody = 65534;

// Lets the unprivileged child work in the current folder and own the named files.
inline void OpenFolderToNobody(std::initializer_list<const char*> files = {}) {
    chmod(".", 0777);
    for (const char* file : files) (void)chown(file, kNobody, kNobody);
}

// Runs `body` in a child process without root's rights, in the current folder, and
// returns what it returned; "child failed" when the child did not end normally.
inline std::string RunUnprivileged(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        const std::string result = body();
        const bool sent = write(pipeEnds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        _exit(sent ? 0 : 3);
    }
    close(pipeEnds[1]);
    std::string result;
    char chunk[256];
    ssize_t got;
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0) result.append(chunk, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
}

}  // namespace torvik::testing
