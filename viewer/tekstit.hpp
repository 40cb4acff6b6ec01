/*
 * Supplies the fixed wording of the game's screens as compile-time constants. The boxes are arrays
 * with one view per row and no line breaks in them, so the line ends have to come from the code
 * that prints them, while several of the single texts carry their own line feeds. The last
 * constant copies them all into one flat array, so a new single text is not covered there until it
 * is added to that list.
 */
#pragma once

#include "console/cp437.hpp"

#include <array>
#include <string_view>

// The program's own screen texts, in code page 437.
namespace tekstit {

using namespace cp437::literals;

// The texts vihje_lopetus and kehote_lopetus spell out this same character, so a change here has
// to be made in them too.
inline constexpr char lopetusmerkki = '*';

inline constexpr std::string_view tahtirivi =
    "    *********************************************************************"_cp437;

// The right edge lines up because a letter such as Ä is one byte in code page 437, though it takes
// two in the UTF-8 source; pad a row by characters, not by source bytes. The size is written out:
// a row too many fails to compile, but a row too few leaves an empty view at the end.
inline constexpr std::array<std::string_view, 21> banneri{
    tahtirivi,
    "    *                 JOS KÄYTÄT TÄTÄ WINDOWSISSA                       *"_cp437,
    "    *        VOIT SUURENTAA / PIENENTÄÄ NÄYTÖN ALT+ENTERILLÄ.           *"_cp437,
    "    *  ---------------------------------------------------------------  *"_cp437,
    "    *  -           H  I  L  P  E  R  I  K  K  O  L  A                -  *"_cp437,
    "    *  ---------------------------------------------------------------  *"_cp437,
    "    *               Ohjelmassa on ns. piltti suodatin:                  *"_cp437,
    "    *     Härskeimmät vitsit löytyy isojen ( A-Z ) kirjaimien takaa.    *"_cp437,
    "    *       Antamalla oikean salasanan pääset lukemaan myös ne.         *"_cp437,
    "    *  ---------------------------------------------------------------  *"_cp437,
    "    *   HUOM! Ohjelman tekijä ei ole vastuussa mihinkään menetykseen,   *"_cp437,
    "    *   kuluihin tai minkäänlaiselle vahingolle, oli se sitten suora,   *"_cp437,
    "    *      epäsuora tai seurausta ohjelman rakenteesta, oikein tai      *"_cp437,
    "    *                   väärinkäytöstä johtuvaa.                        *"_cp437,
    "    *  ---------------------------------------------------------------  *"_cp437,
    "    *             Kirjainten takaa löytyy yli 300 vitsiä                *"_cp437,
    "    *                 + näytöllinen sananmuunnoksia,                    *"_cp437,
    "    *      + paljon  kijr...eiku  kirjt...äs  kirjotus virheitä.        *"_cp437,
    "    *  ---------------------------------------------------------------  *"_cp437,
    "    *     Huom! Skandien tai erikoismerkkien takaa ei löydy mitään!     *"_cp437,
    tahtirivi,
};

inline constexpr std::string_view salasanakehote =
    "\n\nANNA SALASANA ( alle 7 merkkiä pitkä ):"_cp437;

inline constexpr std::array<std::string_view, 3> lukittu{
    "    *                   Pieleen meni, otan osaa.                        *"_cp437,
    "    *   Puolet vitseistä jää lukematta ja n. 110 kpl sananmuunnoksia.   *"_cp437,
    "    *         Saat käyttöösi ainoastaan pienet kirjaimet.               *"_cp437,
};

inline constexpr std::array<std::string_view, 2> avattu{
    "    *                   JEP! Salasana on oikea!                         *"_cp437,
    "    *           Saat sekä isot että pienet kirjaimet käyttöön!          *"_cp437,
};

inline constexpr std::string_view vihje = "Paina jotain näppäintä (a-z) tai (A-Z) ja Enteriä"_cp437;
inline constexpr std::string_view vihje_lopetus = "\nKirjoita  *  merkki  kun lopetat. \n"_cp437;

inline constexpr std::string_view hyvasti_lukittu =
    "\n\n\n\n\n\n\n\n\n\n\n\nLue myös herjat A-Z kirjainten takaa!!"_cp437;
inline constexpr std::string_view hyvasti_avattu =
    "\n\n\n\n\n\n\n\n\n\n\n\nKiitokset kun kokeilit tätä ohjelmaa."_cp437;
inline constexpr std::string_view lopetusohje = "\nPaina jotain näppäintä, lopetetaan ohjelma."_cp437;

// Printed by kiella on a screen it has just cleared: \a rings the bell and the line feeds carry
// the message down.
inline constexpr std::string_view kielto =
    "\a\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nErikoismerkki tai väärä salasana!!\n"_cp437;

// ASCII has the same bytes in UTF-8 and code page 437, so these two need no conversion; a text
// with Ä or Ö would. kehota prints them back to back on one line, hence the space that starts the
// second.
inline constexpr std::string_view kehote = "Anna toinen kirjain (a-z....A-Z)";
inline constexpr std::string_view kehote_lopetus = " Tai kirjoita  *  merkki  kun lopetat. ";

// Every text above, the banner and the boxes line by line, for checks that go over all of them.
inline constexpr auto kaikki = [] {
    // The size is deduced from the list, and the result's size from this one: 21 + 3 + 2 + 10 = 36
    // views.
    constexpr std::array yksittaiset{tahtirivi,       salasanakehote, vihje,  vihje_lopetus,
                                     hyvasti_lukittu, hyvasti_avattu, lopetusohje, kielto,
                                     kehote,          kehote_lopetus};
    std::array<std::string_view, banneri.size() + lukittu.size() + avattu.size() +
                                     yksittaiset.size()>
        out{};
    auto next = out.begin();
    // The iterator is captured by reference, so each call goes on where the one before it stopped.
    const auto append = [&](const auto& group) {
        for (const std::string_view text : group) *next++ = text;
    };
    append(banneri);
    append(lukittu);
    append(avattu);
    append(yksittaiset);
    return out;
}();

}  // namespace tekstit
