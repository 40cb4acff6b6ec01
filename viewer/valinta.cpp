#include "console/console.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/pages/sivut.hpp"
#include "viewer/tekstit.hpp"

namespace {

void nayta_sivu(Console& console, std::string_view sivu) {
    console.clrscr();
    console.printf(sivu);
}

void kiella(Console& console) {
    console.clrscr();
    console.textcolor(Colour::red);
    console.cprintf(tekstit::kielto);
}

void kehota(Console& console) {
    console.textcolor(Colour::green);
    console.printf("\n\n");
    console.cprintf(tekstit::kehote);
    console.cprintf(tekstit::kehote_lopetus);
    console.textcolor(Colour::light_grey);
}

}  // namespace

void valinta(Console& console, signed char merkki, signed char etu, signed char taka) {
    if (merkki == '\n') return;  // the end of a typed line: no page, no prompt
    // A key outside the range, or one the catalogue has no open page for, is refused.
    const bool sallittu = (merkki >= 'a' && merkki <= 'z') || (merkki >= etu && merkki <= taka);
    const auto sivu = sallittu ? sivut(static_cast<char>(merkki)) : std::nullopt;
    if (sivu)
        nayta_sivu(console, *sivu);
    else
        kiella(console);
    kehota(console);
}
