/*
 * Turns the command line into one Komento and carries out the commands that do not start the game.
 * lue_komento only decides and writes nothing; kerro then writes the usage, the version or an
 * error, and sivu_tekstina prints a single page, asking for the unlock word first when the letter
 * is a capital. Both take their wording from one of two tables with the same fields, chosen by
 * language, and return the exit status.
 */
#include "viewer/valitsimet.hpp"

#include "console/console.hpp"
#include "viewer/pages/sivut.hpp"

#include <array>

namespace {

// The texts of the options, in UTF-8. A message about an argument is its start, the argument,
// and its end.
struct Tekstit {
    std::string_view kaytto;
    std::array<std::string_view, 2> tuntematon, ylimaarainen, ei_sivua;
    std::string_view ei_kirjainta;
    std::string_view kehote;  // the word for page X: before X, after X (code page 437, ASCII)
    std::string_view kehote_loppu;
    std::array<std::string_view, 2> vaara_sana;
};

// The initializers have to follow the order of the fields in Tekstit, and a field left out would
// become an empty text.
constexpr Tekstit suomeksi{
    .kaytto = "Käyttö: hilperikkola [-h | -V | --sivu X]\n"
              "Tekstikonsolin vitsiohjelma: näytöllinen vitsejä jokaisen kirjaimen takaa,\n"
              "a-z kaikille ja A-Z salasanalla. Ilman valitsimia peli alkaa.\n"
              "\n"
              "  -h, --help      näytä tämä ohje ja lopeta\n"
              "  -V, --version   näytä versio ja lopeta\n"
              "  --sivu X        tulosta sivu X tekstinä; sivuille A-Z kysytään ensin salasana\n",
    .tuntematon = {"hilperikkola: tuntematon valitsin '", "'\n"},
    .ylimaarainen = {"hilperikkola: ylimääräinen argumentti '", "'\n"},
    .ei_sivua = {"hilperikkola: merkin '", "' takana ei ole sivua (sivut ovat a-z ja A-Z)\n"},
    .ei_kirjainta = "hilperikkola: valitsimen --sivu perään tarvitaan kirjain\n",
    .kehote = "Salasana sivulle ",
    .kehote_loppu = ": ",
    .vaara_sana = {"hilperikkola: väärä salasana, sivu ", " ei aukea\n"},
};

constexpr Tekstit in_english{
    .kaytto = "Usage: hilperikkola [-h | -V | --sivu X]\n"
              "A Finnish joke viewer for the text console: a screenful of jokes behind\n"
              "every letter, a-z for everyone and A-Z with the unlock word.\n"
              "Without an option, the game starts.\n"
              "\n"
              "  -h, --help      show this help and exit\n"
              "  -V, --version   show the version and exit\n"
              "  --sivu X        print page X as text; pages A-Z first ask for the unlock word\n",
    .tuntematon = {"hilperikkola: unknown option '", "'\n"},
    .ylimaarainen = {"hilperikkola: unexpected argument '", "'\n"},
    .ei_sivua = {"hilperikkola: there is no page behind '", "' (the pages are a-z and A-Z)\n"},
    .ei_kirjainta = "hilperikkola: the option --sivu needs a letter after it\n",
    .kehote = "Unlock word for page ",
    .kehote_loppu = ": ",
    .vaara_sana = {"hilperikkola: wrong unlock word, page ", " stays locked\n"},
};

// Any language but Finnish gets the English texts.
const Tekstit& tekstit(Language kieli) { return kieli == Language::finnish ? suomeksi : in_english; }

// The version macro has to expand to a string literal, since it is joined to its neighbours by
// literal concatenation.
constexpr std::string_view versio = "hilperikkola " HILPERIKKOLA_VERSION "\n";

void viesti(Streams& streams, const std::array<std::string_view, 2>& teksti, std::string_view keskelle) {
    streams.write(Stream::error, teksti[0]);
    streams.write(Stream::error, keskelle);
    streams.write(Stream::error, teksti[1]);
}

// The argument is kept as a view, so the command line's characters must outlive the Komento.
Komento virhe(Komento::Virhe mika, std::string_view argumentti) {
    return {.teko = Komento::Teko::virhe, .virhe = mika, .argumentti = argumentti};
}

}  // namespace

// The first error ends the reading at once, even after a valid option: "-h foo" reports foo.
// Without errors, help goes before version and version before a page, whatever their order, and
// the last --sivu counts. No arguments at all give the default Komento, which is the game.
Komento lue_komento(std::span<const std::string_view> argumentit, bool kauttaviivaohje) {
    bool ohje = false, versio_ = false, valitsimia = true;
    std::optional<std::string_view> sivu;
    for (std::size_t i = 0; i < argumentit.size(); ++i) {
        const std::string_view a = argumentit[i];
        // The program takes no plain arguments, so each one is an error; a lone "-" is among them,
        // and so is everything after "--". Only "/?" gets through, when it is allowed and no "--"
        // came before it.
        if (!valitsimia || a == "-" || !a.starts_with('-')) {
            if (!(valitsimia && kauttaviivaohje && a == "/?")) return virhe(Komento::Virhe::ylimaarainen, a);
            ohje = true;
        } else if (a == "--") {
            valitsimia = false;
        } else if (a == "-h" || a == "--help") {
            ohje = true;
        } else if (a == "-V" || a == "--version") {
            versio_ = true;
        } else if (a == "--sivu") {
            // The next argument is taken as the page whatever it looks like: "--sivu -h" asks for
            // page "-h", which the length check below refuses.
            if (i + 1 == argumentit.size()) return virhe(Komento::Virhe::ei_kirjainta, a);
            sivu = argumentit[++i];
        } else if (a.starts_with("--sivu=")) {
            // 7 is the length of "--sivu=", so "--sivu=A" leaves "A" and a bare "--sivu=" counts
            // as a missing letter.
            if (a.size() == 7) return virhe(Komento::Virhe::ei_kirjainta, a);
            sivu = a.substr(7);
        } else {
            return virhe(Komento::Virhe::tuntematon, a);
        }
    }
    if (ohje) return {.teko = Komento::Teko::ohje};
    if (versio_) return {.teko = Komento::Teko::versio};
    if (!sivu) return {};
    // The length is tested first, so an empty argument is never indexed. It counts bytes: Ä in
    // UTF-8 has two and is refused here.
    if (sivu->size() != 1 || page_keys.find((*sivu)[0]) == std::string_view::npos)
        return virhe(Komento::Virhe::ei_sivua, *sivu);
    return {.teko = Komento::Teko::sivu, .sivu = (*sivu)[0]};
}

int kerro(const Komento& komento, Streams& streams, Language kieli) {
    const Tekstit& t = tekstit(kieli);
    switch (komento.teko) {
    case Komento::Teko::ohje:
        streams.write(Stream::output, t.kaytto);
        return 0;
    case Komento::Teko::versio:
        streams.write(Stream::output, versio);
        return 0;
    case Komento::Teko::virhe:
        break;
    default:
        return 0;
    }
    switch (komento.virhe) {
    case Komento::Virhe::ei_sivua:
        viesti(streams, t.ei_sivua, komento.argumentti);
        return kayttovirhe;
    case Komento::Virhe::ei_kirjainta:
        streams.write(Stream::error, t.ei_kirjainta);
        break;
    case Komento::Virhe::tuntematon:
        viesti(streams, t.tuntematon, komento.argumentti);
        break;
    case Komento::Virhe::ylimaarainen:
        viesti(streams, t.ylimaarainen, komento.argumentti);
        break;
    }
    streams.write(Stream::error, t.kaytto);
    return kayttovirhe;
}

int sivu_tekstina(Console& console, Streams& streams, char merkki, Avaus avaa, Language kieli) {
    const Tekstit& t = tekstit(kieli);
    const std::string_view kirjain(&merkki, 1);
    if (merkki >= 'A' && merkki <= 'Z') {
        // The loop below copies without a bounds check, so both parts and the letter must fit in
        // 64 bytes. The longer prompt, the English one, takes 21 + 1 + 2 = 24.
        std::array<char, 64> kehote{};
        std::size_t koko = 0;
        for (const std::string_view osa : {t.kehote, kirjain, t.kehote_loppu})
            for (const char c : osa) kehote[koko++] = c;
        bool oikein = false;
        {
            // The prompt goes to standard error, which keeps it out of a page redirected to a
            // file.
            const Console::TypedWord arvaus = console.getpass({kehote.data(), koko}, Stream::error);
            oikein = avaa(arvaus.c_str());
        }  // the typed word is wiped here
        if (!oikein) {
            viesti(streams, t.vaara_sana, kirjain);
            return sivu_lukossa;
        }
    }
    const std::optional<std::string_view> sivu = sivut(merkki);
    if (sivu) {
        console.printf(*sivu);
        console.printf("\n");
    }
    // Undoes what a correct word opened, so the capitals' pages do not stay open after the call.
    lukitse_sivut();
    return 0;
}
