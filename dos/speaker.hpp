#pragma once

// The bell: a short tone of the PC speaker, through channel 2 of the timer and port 61h. The
// BIOS's and DOS's own bells are not heard everywhere (DOSBox sounds neither).
namespace speaker {

void beep();

}  // namespace speaker
