#include "console/console.hpp"
#include "dos/dos_console.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"

int main() {
    // Static, not on the stack: the console's screen and buffers are some 10 KB.
    static DosConsole dos_console;
    static Console console(dos_console);
    return hilperikkola(console, avaa);
}
