#include "sivut.hpp"

#include <cstdint>
#include <vector>

namespace {

#include "sivut_data.inc"

// The opened upper half: the 26 texts one after another, each followed by a zero byte.
class Avatut {
public:
    ~Avatut() { sulje(); }

    bool avaa(std::span<const std::uint8_t, 32> avain, const Lukitut& lukitut) {
        sulje();
        std::size_t koko = 0;
        for (const Sinetti& s : lukitut.sivut) koko += s.koko + 1;
        teksti_.assign(koko, 0);
        std::size_t alku = 0;
        for (std::size_t i = 0; i < lukitut.sivut.size(); ++i) {
            const Sinetti& s = lukitut.sivut[i];
            const std::size_t sinetti = std::size_t{s.koko} + crypto::tag_size;
            const auto selko = std::span(teksti_).subspan(alku, s.koko);
            if (s.alku > lukitut.sinetit.size() || sinetti > lukitut.sinetit.size() - s.alku ||
                !crypto::open(avain, s.nonce, lukitut.sinetit.subspan(s.alku, sinetti),
                              selko)) {
                sulje();
                return false;
            }
            sivut_[i] = {reinterpret_cast<const char*>(selko.data()), selko.size()};
            alku += s.koko + 1;
        }
        return true;
    }

    void sulje() {
        crypto::wipe(teksti_.data(), teksti_.size());
        teksti_.clear();
        teksti_.shrink_to_fit();
        sivut_ = {};
    }

    std::optional<std::string_view> sivu(char merkki) const {
        if (teksti_.empty()) return std::nullopt;
        return sivut_[merkki - 'A'];
    }

private:
    std::vector<std::uint8_t> teksti_;
    std::array<std::string_view, 26> sivut_{};
} avatut;

}  // namespace

std::optional<std::string_view> sivut(char merkki) {
    if (merkki >= 'a' && merkki <= 'z') return pienet[merkki - 'a'];
    if (merkki >= 'A' && merkki <= 'Z') return avatut.sivu(merkki);
    return std::nullopt;
}

const Lukitut& lukitut() {
    static const Lukitut rakennetut{
        {muisti_kib, kierrokset, kaistat, suola}, isojen_sinetit, sinetoidyt};
    return rakennetut;
}

bool avaa_sivut(std::span<const std::uint8_t, 32> avain, const Lukitut& lukitut) {
    return avatut.avaa(avain, lukitut);
}

void lukitse_sivut() { avatut.sulje(); }
