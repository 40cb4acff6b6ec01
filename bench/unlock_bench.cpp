// How long the unlock step takes with the build's own setting: the whole step for the right word
// and for a wrong one, and its two parts, the key derivation and the opening of pages A-Z.
//
//   unlock_bench [benchmark options]

#include "tests/avaus.hpp"
#include "viewer/salasana.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const std::string sana(test_word);
const std::string typed_word = test_word_keys();  // as the prompt hands them to avaa

void whole_step(benchmark::State& state, const char* word, bool opens) {
    for (auto _ : state)
        if (avaa(word) != opens) state.SkipWithError("the step gave the wrong answer");
}

void derivation(benchmark::State& state) {
    std::array<std::uint8_t, 32> key;
    for (auto _ : state) {
        crypto::derive_key(sinetoidut().cost, sana, key);
        benchmark::DoNotOptimize(key.data());
    }
}

void opening(benchmark::State& state) {
    for (auto _ : state)
        if (!open_with_test_word()) state.SkipWithError("the pages did not open");
}

}  // namespace

int main(int argc, char** argv) {
    if (sana.empty()) {
        std::fputs("unlock_bench: needs the build's HILPERIKKOLA_TEST_WORD\n", stderr);
        return 1;
    }
    benchmark::RegisterBenchmark("unlock/right_word", whole_step, typed_word.c_str(), true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("unlock/wrong_word", whole_step, "kissa", false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("unlock/derive_key", derivation)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("unlock/open_pages", opening)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
