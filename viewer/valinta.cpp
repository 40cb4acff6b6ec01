#include "console.hpp"
#include "hilperikkola.hpp"
#include "sivut.hpp"
#include "tekstit.hpp"

namespace {

void nayta_sivu(Console& console, signed char merkki) {
    console.clrscr();
    console.printf(*sivut(merkki));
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
    if (merkki >= 'a' && merkki <= 'z')
        nayta_sivu(console, merkki);
    else if (merkki < etu || merkki > taka)
        kiella(console);
    else
        nayta_sivu(console, merkki);
    kehota(console);
}
