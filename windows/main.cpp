#include "console.hpp"
#include "hilperikkola.hpp"
#include "salasana.hpp"
#include "windows_console.hpp"

int main() {
    WindowsConsole windows_console;
    Console console(windows_console);
    return hilperikkola(console, avaa);
}
