// Holds a file open with no sharing, as another program (an editor, a backup or a
// virus scanner) may: until it lets go, nobody else can open the file.
//
//   holdfile PATH SECONDS
//
// Prints "held" once the file is open, then "released" when it lets go; exit code 1
// when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: holdfile PATH SECONDS\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "holdfile: cannot open (error %lu)\n", GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::wcstod(argv[2], nullptr) * 1000));
    CloseHandle(file);
    std::puts("released");
    std::fflush(stdout);
    return 0;
}
