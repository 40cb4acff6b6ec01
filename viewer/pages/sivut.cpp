#include "viewer/pages/sivut.hpp"

#include "console/wipe.hpp"
#include "viewer/pages/sivumuisti.hpp"

#include <cstdint>

namespace {

// A page's text in the bytes that hold its half.
struct Paikka {
    std::uint32_t alku, koko;
};

#include "sivut_data.inc"

std::string_view teksti(std::span<const std::uint8_t> tavut) {
    return {reinterpret_cast<const char*>(tavut.data()), tavut.size()};
}

// The opened upper half, in sivumuisti: the 26 texts one after another, each followed by a zero
// byte.
class Avatut {
public:
    ~Avatut() { sulje(); }

    bool avaa_sivut(std::span<const std::uint8_t, 32> avain, const Sinetoidut& sinetoidut) {
        sulje();
        if (!sivumuisti::varaa(avattujen_koko)) return false;
        // One page as it is opened: on the stack, as it is needed only here (DOS's stack holds
        // it beside the calls of the opening; its near segment has no room for it to stay).
        std::array<std::uint8_t, sivumuisti::pisin_sivu> sivu;
        varattu_ = true;
        std::size_t alku = 0;
        for (std::size_t i = 0; i < sinetoidut.sivut.size(); ++i) {
            const Sinetoity& s = sinetoidut.sivut[i];
            const std::size_t sinetti = std::size_t{s.salattu} + crypto::tag_size;
            if (s.koko >= sivu.size() || s.koko >= avattujen_koko - alku ||
                sinetti > sivumuisti::pisin_sivu + crypto::tag_size ||
                s.alku > sinetoidut.tavut.size() || sinetti > sinetoidut.tavut.size() - s.alku) {
                sulje();
                return false;
            }
            const auto selko = std::span(sivu).first(s.koko);
            const bool auki = crypto::open(
                avain, s.nonce, sivumuisti::lue(sinetoidut.tavut.subspan(s.alku, sinetti)), selko);
            sivu[s.koko] = 0;
            if (auki) sivumuisti::kirjoita(alku, std::span(sivu).first(s.koko + 1));
            wipe(sivu.data(), sivu.size());
            if (!auki) {
                sulje();
                return false;
            }
            sivut_[i] = {static_cast<std::uint32_t>(alku), s.koko};
            alku += s.koko + 1;
        }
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
    std::array<Paikka, 26> sivut_{};
    bool varattu_ = false;
    bool auki_ = false;
} avatut;

constexpr Sinetoidut rakennetut{
    {memory_kib, passes, lanes, salt}, sinetoidut_sivut, sinetoidut_tavut};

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
