#pragma once

#include "console/console.hpp"
#include "console/language.hpp"
#include "dos/dos_console.hpp"
#include "viewer/valitsimet.hpp"

// What DOS tells a program at its start about what the user asks and speaks.
namespace dos {

// The command as DOS's command tail in the PSP has it (DOS gives no argv): its words, split at
// spaces and tabs, read as every edition reads its arguments, /? as the usage too. The words
// stay in a copy of the tail that lasts the run.
Komento read_command();

// Finnish when DOS's country is Finland (int 21h function 38h, country code 358), else English.
Language country_language();

// The run as DOS starts it: the game on `EditionIo`, or an option on DOS's standard handles. The
// run's frame (aja's) holds the Console and the Io on the stack, which the linker script makes
// DOS_RUN_ROOM bytes larger for them than the calls need (dos/CMakeLists.txt).
template <typename EditionIo>
int run(const Komento& komento) {
    static_assert(sizeof(Console) + sizeof(EditionIo) + 128 <= DOS_RUN_ROOM,
                  "the run's frame is larger than the stack keeps for it");
    return aja<EditionIo, DosStreams>(komento, country_language());
}

}  // namespace dos
