/*
 * Runs the command read from DOS on a DosConsole and returns its status.
 */
#include "dos/command_line.hpp"
#include "dos/dos_console.hpp"

int main() { return dos::run<DosConsole>(dos::read_command()); }
