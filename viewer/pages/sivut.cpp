#include "viewer/pages/sivut.hpp"

#include "console/wipe.hpp"

#include <cstdint>

namespace {

#include "sivut_data.inc"

// The opened upper half: the 26 texts one after another, each followed by a zero byte, in a
// buffer of the size the build's texts take.
class Avatut {
public:
    ~Avatut() { sulje(); }

    bool avaa_sivut(std::span<const std::uint8_t, 32> avain, const Sinetoidut& sinetoidut) {
        sulje();
        std::size_t alku = 0;
        for (std::size_t i = 0; i < sinetoidut.sivut.size(); ++i) {
            const Sinetoity& s = sinetoidut.sivut[i];
            const std::size_t sinetti = std::size_t{s.salattu} + crypto::tag_size;
            if (s.koko >= teksti_.size() - alku || s.alku > sinetoidut.tavut.size() ||
                sinetti > sinetoidut.tavut.size() - s.alku) {
                sulje();
                return false;
            }
            const auto selko = std::span(teksti_).subspan(alku, s.koko);
            if (!crypto::open(avain, s.nonce, sinetoidut.tavut.subspan(s.alku, sinetti), selko)) {
                sulje();
                return false;
            }
            teksti_[alku + s.koko] = 0;
            sivut_[i] = {reinterpret_cast<const char*>(selko.data()), selko.size()};
            alku += s.koko + 1;
        }
        auki_ = true;
        return true;
    }

    void sulje() {
        wipe(teksti_.data(), teksti_.size());
        sivut_ = {};
        auki_ = false;
    }

    std::optional<std::string_view> sivu(char merkki) const {
        if (!auki_) return std::nullopt;
        return sivut_[merkki - 'A'];
    }

private:
    std::array<std::uint8_t, avattujen_koko> teksti_{};
    std::array<std::string_view, 26> sivut_{};
    bool auki_ = false;
} avatut;

constexpr Sinetoidut rakennetut{
    {memory_kib, passes, lanes, salt}, sinetoidut_sivut, sinetoidut_tavut};

}  // namespace

std::optional<std::string_view> sivut(char merkki) {
    if (merkki >= 'a' && merkki <= 'z') return pienet[merkki - 'a'];
    if (merkki >= 'A' && merkki <= 'Z') return avatut.sivu(merkki);
    return std::nullopt;
}

const Sinetoidut& sinetoidut() { return rakennetut; }

bool avaa_sivut(std::span<const std::uint8_t, 32> avain, const Sinetoidut& sinetoidut) {
    return avatut.avaa_sivut(avain, sinetoidut);
}

void lukitse_sivut() { avatut.sulje(); }
