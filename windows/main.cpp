#include "console/console.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"
#include "windows/windows_console.hpp"

int main() {
    WindowsConsole windows_console;
    Console console(windows_console);
    return hilperikkola(console, avaa);
}
