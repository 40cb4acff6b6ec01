#pragma once

#include "console/console.hpp"
#include "console/io.hpp"
#include "console/language.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"

#include <span>
#include <string_view>

// What the command line asks for: the game, or what one of its options does instead.
struct Komento {
    enum class Teko { pelaa, ohje, versio, sivu, virhe };
    enum class Virhe { tuntematon, ylimaarainen, ei_kirjainta, ei_sivua };
    Teko teko = Teko::pelaa;
    char sivu = 0;                // the letter of --sivu
    Virhe virhe{};                // for Teko::virhe: what is wrong
    std::string_view argumentti{};  // and the argument it is about
};

// The exit statuses of the options: a wrong word for a capital's page, and a wrong command line.
inline constexpr int sivu_lukossa = 1;
inline constexpr int kayttovirhe = 2;

// Reads the arguments that follow the program's name. With `kauttaviivaohje`, /? asks for the
// usage too, as Windows programs take it.
Komento lue_komento(std::span<const std::string_view> argumentit, bool kauttaviivaohje = false);

// Does what the command asks other than the game or a page: the usage or the version on standard
// output, or a line on what is wrong (with the usage after it, unless a page was named that does
// not exist) on standard error. Returns the exit status.
int kerro(const Komento& komento, Streams& streams, Language kieli);

// Prints page `merkki` on standard output as its page file has it. A capital first takes the
// unlock word, read as the game reads it; a wrong one gives a line on standard error and no page.
// Returns the exit status.
int sivu_tekstina(Console& console, Streams& streams, char merkki, Avaus avaa, Language kieli);

// The program as every edition starts it, once the command line is read and before anything
// touches the screen: the game on the edition's Io, a page on its plain kind (which draws
// nothing and reads only the unlock word), or an option's text on its standard streams.
template <typename EditionIo, typename EditionStreams>
int aja(const Komento& komento, Language kieli) {
    switch (komento.teko) {
    case Komento::Teko::pelaa: {
        EditionIo io(kieli);
        Console console(io);
        return hilperikkola(console, avaa);
    }
    case Komento::Teko::sivu: {
        EditionIo io(kieli, EditionIo::Kind::plain);
        Console console(io);
        return sivu_tekstina(console, io, komento.sivu, avaa, kieli);
    }
    default: {
        EditionStreams streams;
        return kerro(komento, streams, kieli);
    }
    }
}
