/*
 * Starts the Windows edition in the language of the user's interface, with /? accepted as help.
 */
#include "viewer/valitsimet.hpp"
#include "windows/windows_console.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // Skips the program's name; with argc 0 the list is empty.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const Language language =
        PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_FINNISH ? Language::finnish
                                                                   : Language::english;
    return aja<WindowsConsole, StandardStreams>(lue_komento(arguments, true), language);
}
