// Writing files so that what was written survives a reset of the PC right after.
#pragma once

#include <cstdio>
#include <string>

namespace torvik {

// Appends bytes to the named file (created if missing) and hands them to the disk
// before returning. False when the file cannot be opened or written.
bool AppendDurably(const char* path, const std::string& bytes);

// Appends a whole line as above; when the file's last line lacks its end (a write a
// reset cut short), a line break goes first, so the new line stands on its own.
bool AppendLineDurably(const char* path, const std::string& line);

// Whether the named file could be appended to now, found without changing it (a
// file that is missing is created and removed again).
bool CanAppend(const char* path);

// Flushes a stdio stream through to the disk.
void FlushToDisk(std::FILE* file);

}  // namespace torvik
