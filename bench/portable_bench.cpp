// The portable backend's speed (crypto/portable/, the DOS edition's), natively: Argon2id at costs
// a DOS machine can afford and at the build's own, with the KiB-passes a second it makes, and
// the opening of pages A-Z as the build seals them, with the bytes a second. On a 386 the
// instructions count more than the time here: run the cases under valgrind --tool=callgrind.
//
//   portable_bench [benchmark options]

#include "crypto/argon2_digest.hpp"
#include "crypto/crypto.hpp"
#include "viewer/pages/page_rules.hpp"
#include "viewer/pages/sinetoi.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

void derivation(benchmark::State& state, const crypto::Argon2id& cost) {
    std::array<std::uint8_t, 32> key;
    for (auto _ : state) {
        if (!crypto::derive_key(cost, "vitsi", key)) state.SkipWithError("no key derived");
        benchmark::DoNotOptimize(key.data());
    }
    state.counters["KiB_passes"] = benchmark::Counter(
        static_cast<double>(cost.memory_kib) * cost.passes,
        benchmark::Counter::kIsIterationInvariantRate);
}

// Pages A-Z as the build converts and seals them, under a key of the benchmark's own.
struct Sealed {
    std::array<std::uint8_t, 32> key{};
    Sinetointi half;
};

std::optional<Sealed> seal_pages() {
    std::array<std::string, 26> texts;
    for (char key = 'A'; key <= 'Z'; ++key) {
        std::ifstream in(std::string(PAGES_DIR) + "/" + pages::page_file(key), std::ios::binary);
        std::ostringstream utf8;
        utf8 << in.rdbuf();
        texts[key - 'A'] = pages::check_page(utf8.str()).cp437;
    }
    Sealed sealed;
    sealed.key.fill(0x5a);
    auto half = sinetoi(sealed.key, texts);
    if (!half) return std::nullopt;
    sealed.half = std::move(*half);
    return sealed;
}

void opening(benchmark::State& state) {
    const auto sealed = seal_pages();
    if (!sealed) return state.SkipWithError("libgcrypt sealed nothing");
    std::string plain;
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const Sinetoity& page : sealed->half.viestit) {
            plain.resize(page.koko);
            const auto text =
                std::span(sealed->half.tavut).subspan(page.alku, page.salattu + crypto::tag_size);
            if (!crypto::open(sealed->key, page.nonce, text,
                              {reinterpret_cast<std::uint8_t*>(plain.data()), plain.size()}))
                return state.SkipWithError("a page did not open");
            bytes += page.koko;
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
    static const std::array<std::uint8_t, 16> salt{1, 2, 3, 4,  5,  6,  7,  8,
                                                   9, 10, 11, 12, 13, 14, 15, 16};
    for (std::uint32_t memory_kib : {64, 128, 256})
        for (std::uint32_t passes : {1, 3})
            benchmark::RegisterBenchmark(
                ("portable/derive_key/m=" + std::to_string(memory_kib) + ",t=" +
                 std::to_string(passes)).c_str(),
                derivation, crypto::Argon2id{memory_kib, passes, 1, salt})
                ->Unit(benchmark::kMillisecond);
    static const auto digest = read_digest(HILPERIKKOLA_SALASANA_FILE);
    if (digest)
        benchmark::RegisterBenchmark("portable/derive_key/the_build's_cost", derivation,
                                     digest->cost())
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("portable/open_pages", opening)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
