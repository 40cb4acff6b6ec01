#include "viewer/pages/sivut.hpp"

#include "console/wipe.hpp"
#include "viewer/pages/sivumuisti.hpp"

#include <algorithm>
#include <cstdint>

namespace {

#include "sivut_data.inc"

std::string_view teksti(std::span<const std::uint8_t> tavut) {
    return {reinterpret_cast<const char*>(tavut.data()), tavut.size()};
}

// The opened upper half, in sivumuisti: the messages' bytes one after another.
class Avatut {
public:
    ~Avatut() { sulje(); }

    bool avaa_sivut(std::span<const std::uint8_t, 32> avain, const Sinetoidut& sinetoidut) {
        sulje();
        std::size_t koko = 0;
        for (const Sinetoity& v : sinetoidut.viestit) {
            if (v.koko > pisin_viesti) return false;
            koko += v.koko;
        }
        if (!sivumuisti::varaa(koko)) return false;
        varattu_ = true;
        if (!avaa_viestit(avain, sinetoidut) || !sivut_paikallaan(sinetoidut.sivut, koko)) {
            sulje();
            return false;
        }
        std::copy(sinetoidut.sivut.begin(), sinetoidut.sivut.end(), sivut_.begin());
        auki_ = true;
        return true;
    }

    void sulje() {
        if (varattu_) sivumuisti::vapauta();
        varattu_ = auki_ = false;
        sivut_ = {};
    }

    std::optional<std::string_view> sivu(char merkki) const {
        if (!auki_) return std::nullopt;
        const Paikka p = sivut_[static_cast<std::size_t>(merkki - 'A')];
        return teksti(sivumuisti::lue_avattu(p.alku, p.koko + 1).first(p.koko));
    }

private:
    // Opens the messages one by one into the room reserved for them.
    static bool avaa_viestit(std::span<const std::uint8_t, 32> avain,
                             const Sinetoidut& sinetoidut) {
        // One message as it is opened: on the stack, as it is needed only here (DOS's stack
        // holds its one page beside the calls of the opening; its near segment has no room for
        // it to stay).
        std::array<std::uint8_t, pisin_viesti> viesti;
        std::size_t alku = 0;
        for (const Sinetoity& v : sinetoidut.viestit) {
            const std::size_t sinetti = std::size_t{v.salattu} + crypto::tag_size;
            if (v.alku > sinetoidut.tavut.size() || sinetti > sinetoidut.tavut.size() - v.alku)
                return false;
            // An edition may give fewer bytes than asked for (DOS, for more than a page).
            const auto luettu = sivumuisti::lue(sinetoidut.tavut.subspan(v.alku, sinetti));
            const auto selko = std::span(viesti).first(v.koko);
            const bool auki = luettu.size() == sinetti && crypto::open(avain, v.nonce, luettu, selko);
            if (auki) sivumuisti::kirjoita(alku, selko);
            wipe(viesti.data(), viesti.size());
            if (!auki) return false;
            alku += v.koko;
        }
        return true;
    }

    // Every page inside the `koko` bytes opened, and a zero byte after it.
    static bool sivut_paikallaan(std::span<const Paikka, 26> sivut, std::size_t koko) {
        for (const Paikka& p : sivut) {
            if (p.koko >= sivumuisti::pisin_sivu || p.alku >= koko || p.koko >= koko - p.alku ||
                sivumuisti::lue_avattu(p.alku + p.koko, 1)[0] != 0)
                return false;
        }
        return true;
    }

    std::array<Paikka, 26> sivut_{};
    bool varattu_ = false;
    bool auki_ = false;
} avatut;

constexpr Sinetoidut rakennetut{
    {memory_kib, passes, lanes, salt}, sinetoidut_viestit, sinetoidut_tavut, sinetoidut_sivut};

}  // namespace

std::optional<std::string_view> sivut(char merkki) {
    if (merkki >= 'a' && merkki <= 'z') {
        const Paikka p = pienet_sivut[static_cast<std::size_t>(merkki - 'a')];
        const auto tavut = std::span(reinterpret_cast<const std::uint8_t*>(pienet_tavut),
                                     sizeof pienet_tavut);
        return teksti(sivumuisti::lue(tavut.subspan(p.alku, p.koko + 1)).first(p.koko));
    }
    if (merkki >= 'A' && merkki <= 'Z') return avatut.sivu(merkki);
    return std::nullopt;
}

const Sinetoidut& sinetoidut() { return rakennetut; }

bool avaa_sivut(std::span<const std::uint8_t, 32> avain, const Sinetoidut& sinetoidut) {
    return avatut.avaa_sivut(avain, sinetoidut);
}

void lukitse_sivut() { avatut.sulje(); }
