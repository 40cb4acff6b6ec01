/*
 * Runs one session on the console: the banner, the prompt for the word, a screen that depends on
 * the answer, then a loop that hands each key to valinta until the stop key or the end of input.
 * The result of avaa also picks the key range for valinta and the farewell.
 */
#include "viewer/hilperikkola.hpp"

#include "console/console.hpp"
#include "viewer/pages/sivut.hpp"
#include "viewer/tekstit.hpp"

void banneri(Console& console) {
    console.clrscr();
    console.textcolor(Colour::cyan);
    for (const std::string_view rivi : tekstit::banneri) {
        console.cprintf(rivi);
        console.printf("\n");
    }
    console.textcolor(Colour::light_grey);
}

int hilperikkola(Console& console, Avaus avaa) {
    signed char etu = 'a';
    signed char taka = 'z';

    banneri(console);
    bool oikein = false;
    {
        const Console::TypedWord arvaus = console.getpass(tekstit::salasanakehote);
        oikein = avaa(arvaus.c_str());
    }  // the typed word is wiped here

    console.clrscr();
    console.printf(tekstit::tahtirivi);
    console.printf("\n");
    if (oikein) {
        for (const std::string_view rivi : tekstit::avattu) console.puts(rivi);
        // The range is replaced, not widened: after a right word the lower-case letters lie
        // outside etu..taka.
        etu = 'A';
        taka = 'Z';
    } else {
        for (const std::string_view rivi : tekstit::lukittu) console.puts(rivi);
    }
    console.printf(tekstit::tahtirivi);
    console.printf("\n");

    console.printf("\n");
    console.printf(tekstit::vihje);
    console.printf(tekstit::vihje_lopetus);

    // The end of standard input ends the run as the stop key does.
    for (int luettu; (luettu = console.fgetc()) != Console::eof;) {
        // Narrowed only after the test against eof, which needs the full int. Bytes from 0x80 up
        // turn negative here: 0x84 becomes -124.
        const auto merkki = static_cast<signed char>(luettu);
        if (merkki == tekstit::lopetusmerkki) break;
        valinta(console, merkki, etu, taka);
    }

    lukitse_sivut();  // the end of the reading: the opened half is wiped
    console.textcolor(Colour::light_grey);
    console.clrscr();
    console.printf(oikein ? tekstit::hyvasti_avattu : tekstit::hyvasti_lukittu);
    console.puts(tekstit::lopetusohje);
    console.getch();
    return 0;
}
