#pragma once

// Ctrl-Break and Ctrl-C. The BIOS calls int 1Bh on Ctrl-Break, and DOS's handler there would
// have DOS end the program at its next call, with the screen and the vectors still the
// program's; DOS calls int 23h when it finds Ctrl-C itself, and int 24h on a disk error, whose
// Abort would end the program the same way. While the program runs these are its own: Ctrl-Break
// is a key like Ctrl-C, which the read loop takes as the end of the run; int 23h ends the run the
// same way; a disk error fails the call. DOS gives int 23h and 24h back itself at the exit;
// int 1Bh comes back here.
namespace breaks {

// `end_run` gives the machine back and exits; int 23h calls it.
void take(void (*end_run)());
void give_back();

// True once Ctrl-Break was pressed since the last call.
bool break_pressed();

}  // namespace breaks
