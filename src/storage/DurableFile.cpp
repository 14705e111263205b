#include "storage/DurableFile.h"

#include "platform/FileReplace.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace torvik {
namespace {

// The file's last byte, or 0 for an empty or unreadable one. 64-bit offsets: on
// Windows a long is 32 bits.
int LastByte(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
#ifdef _WIN32
    const bool at = _fseeki64(file, -1, SEEK_END) == 0;
#else
    const bool at = fseeko(file, -1, SEEK_END) == 0;
#endif
    const int last = at ? std::fgetc(file) : EOF;
    std::fclose(file);
    return last == EOF ? 0 : last;
}

}  // namespace

void FlushToDisk(std::FILE* file) {
    std::fflush(file);
    // FlushFileBuffers on Windows: the bytes and the file's size reach the disk.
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

bool AppendLineDurably(const char* path, const std::string& line) {
    const int last = LastByte(path);
    return AppendDurably(path, last != 0 && last != '\n' ? "\r\n" + line : line);
}

bool CanAppend(const char* path) {
    const bool existed = FileExists(path);
    std::FILE* file = std::fopen(path, "ab");
    if (!file) return false;
    std::fclose(file);
    if (!existed) std::remove(path);
    return true;
}

}  // namespace torvik
