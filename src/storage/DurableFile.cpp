#include "storage/DurableFile.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace torvik {

void FlushToDisk(std::FILE* file) {
    std::fflush(file);
#ifdef _WIN32
    _commit(_fileno(file));
#else
    fsync(fileno(file));
#endif
}

bool AppendDurably(const char* path, const std::string& bytes) {
    std::FILE* file = std::fopen(path, "ab");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    FlushToDisk(file);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace torvik
