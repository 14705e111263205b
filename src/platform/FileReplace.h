// The file-system operations the settings file and the run log rely on beyond
// plain C stdio: an existence test that does not open the file, and replacing a
// file by another in one step, so that a reader (or a PC that loses power) sees
// either the old file or the new one, never a part of either.
#pragma once

namespace torvik {

// True when a file (or folder) of that name exists, whether or not it can be
// opened: the test reads its attributes and never opens it, so a file that is
// locked or unreadable still counts as existing.
bool FileExists(const char* path);

// Moves `from` over `to`, replacing it, and has the change written through to the
// disk before returning. A read-only `to`, or one that cannot be opened for
// writing, is not replaced. False when the move did not happen; `to` is then as it was.
bool ReplaceFileAtomically(const char* from, const char* to);

// A number that no other running process has: it keeps temporary file names apart.
unsigned long CurrentProcessId();

}  // namespace torvik
