// Runs a program on this console and writes the console's state before and after it, and the
// program's exit status, to a file: for telling that a Windows program gives the console back.
//
//   console_around PROGRAM FILE
//
// FILE gets three lines: "before: ...", "after: ..." (input and output modes, text attribute,
// cursor size and visibility, input and output code pages), "status: N". Ctrl-C and Ctrl-Break
// reach the program and leave this one running.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string state() {
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    DWORD input_mode = 0, output_mode = 0;
    GetConsoleMode(input, &input_mode);
    GetConsoleMode(output, &output_mode);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(output, &cursor);
    char line[200];
    std::snprintf(line, sizeof line, "input mode %lx, output mode %lx, attribute %x, cursor %lu%s, "
                  "code pages %u/%u", input_mode, output_mode, info.wAttributes, cursor.dwSize,
                  cursor.bVisible ? " visible" : " hidden", GetConsoleCP(), GetConsoleOutputCP());
    CloseHandle(input);
    CloseHandle(output);
    return line;
}

// A handler of our own rather than ignoring Ctrl-C outright, which the program would inherit.
BOOL WINAPI stay(DWORD) { return TRUE; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: console_around PROGRAM FILE\n", stderr);
        return 2;
    }
    SetConsoleCtrlHandler(stay, TRUE);
    const std::string before = state();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = std::string("\"") + argv[1] + "\"";
    DWORD status = 255;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    const std::string after = state();
    std::FILE* file = std::fopen(argv[2], "w");
    if (!file) return 1;
    std::fprintf(file, "before: %s\nafter: %s\nstatus: %lu\n", before.c_str(), after.c_str(),
                 status);
    return std::fclose(file) == 0 ? 0 : 1;
}
