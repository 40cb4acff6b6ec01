// How long the renderer takes to bring an 80 x 25 terminal up to date for a page view, and how
// many bytes it sends for one, against the UTF-8 size of the text that shows.
//
//   render_bench [benchmark options]
//
// A page view is what a typed letter does: the screen cleared, the page, the green re-prompt.
// Each view is drawn over another page that the terminal already shows. After the timings, a
// table on standard error holds each view's bytes against the renderer's byte budget.

#include "tests/avaus.hpp"
#include "console/console.hpp"
#include "console/cp437.hpp"
#include "viewer/hilperikkola.hpp"
#include "console/renderer.hpp"
#include "console/scripted_io.hpp"
#include "viewer/pages/sivut.hpp"
#include "viewer/tekstit.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char banner = '\0';  // stands for the first screen in place of a page's key

// The UTF-8 size of code page 437 text, control bytes counted as themselves.
std::size_t utf8_size(std::string_view text) {
    std::size_t size = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        size += byte < 0x20 ? 1 : cp437::utf8(byte).size();
    }
    return size;
}

// The first screen as the program draws it: the cyan banner and the unlock prompt.
void show_banner(Console& console) {
    banneri(console);
    console.printf(tekstit::salasanakehote);
}

// The UTF-8 size of what a view shows: the page and its re-prompt, or the banner and prompt.
std::size_t text_size(char key) {
    if (key == banner) {
        std::size_t size = utf8_size(tekstit::salasanakehote);
        for (const std::string_view rivi : tekstit::banneri) size += utf8_size(rivi) + 1;
        return size;
    }
    return utf8_size(*sivut(key)) + 2 + utf8_size(tekstit::kehote) +
           utf8_size(tekstit::kehote_lopetus);
}

// The page after `key` in a-z, A-Z, round to a again: what each view is drawn over.
char partner(char key) {
    const auto at = page_keys.find(key);
    return at == std::string_view::npos ? page_keys.front() : page_keys[(at + 1) % page_keys.size()];
}

// The program's console on a script without keys, and a renderer for an 80 x 25 terminal.
struct Viewer {
    ScriptedIo io{ScriptedIo::Script{}};
    Console console{io};
    Renderer renderer;

    // Puts one view on the screen model and returns the bytes that show it.
    std::string view(char key) {
        if (key == banner)
            show_banner(console);
        else
            valinta(console, static_cast<signed char>(key), 'A', 'Z');
        return renderer.frame(console.screen());
    }
};

void set_size_counters(benchmark::State& state, double bytes, double text) {
    state.counters["bytes"] = bytes;
    state.counters["text"] = text;
    state.counters["ratio"] = bytes / text;
}

// Times views of `key` alone, each drawn over its partner's page. The CPU column counts both.
void view_bench(benchmark::State& state, char key) {
    Viewer viewer;
    const char other = partner(key);
    std::size_t bytes = 0;
    for (auto _ : state) {
        viewer.view(other);
        const auto start = std::chrono::steady_clock::now();
        const std::string out = viewer.view(key);
        benchmark::DoNotOptimize(out.data());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        bytes = out.size();
    }
    set_size_counters(state, static_cast<double>(bytes), static_cast<double>(text_size(key)));
}

// Times views of all the pages in turn, each over the one before, as a reader pages through.
void all_pages_bench(benchmark::State& state) {
    std::vector<std::size_t> texts;
    for (const char key : page_keys) texts.push_back(text_size(key));
    Viewer viewer;
    viewer.view(page_keys.back());
    std::size_t next = 0, bytes = 0, text = 0;
    for (auto _ : state) {
        const std::string out = viewer.view(page_keys[next]);
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        text += texts[next];
        next = (next + 1) % page_keys.size();
    }
    const auto views = static_cast<double>(state.iterations());
    set_size_counters(state, static_cast<double>(bytes) / views, static_cast<double>(text) / views);
}

// Prints each view's size against its budget, and the view that uses the most of its budget.
void print_sizes() {
    std::fprintf(stderr, "\n%-7s %6s %6s %6s %6s\n", "view", "bytes", "text", "budget", "ratio");
    std::string views(1, banner);
    views += page_keys;
    int over = 0;
    double worst = 0;
    std::string worst_name;
    for (const char key : views) {
        Viewer viewer;
        viewer.view(partner(key));
        const std::size_t bytes = viewer.view(key).size();
        const std::size_t text = text_size(key);
        const std::string name = key == banner ? "banner" : std::string("page ") + key;
        const double share = static_cast<double>(bytes) / ByteBudget::limit(text);
        if (share > worst) worst = share, worst_name = name;
        const bool fits = ByteBudget::fits(bytes, text);
        over += !fits;
        std::fprintf(stderr, "%-7s %6zu %6zu %6.0f %6.3f  %s\n", name.c_str(), bytes, text,
                     ByteBudget::limit(text), static_cast<double>(bytes) / static_cast<double>(text),
                     fits ? "ok" : "OVER");
    }
    std::fprintf(stderr, "%d of %zu views over budget; the most of it: %s at %.1f%%\n", over,
                 views.size(), worst_name.c_str(), 100 * worst);
}

}  // namespace

int main(int argc, char** argv) {
    if (!open_with_test_word()) {
        std::fprintf(stderr, "render_bench: pages A-Z need the build's HILPERIKKOLA_TEST_WORD\n");
        return 1;
    }
    for (const char key : page_keys)
        benchmark::RegisterBenchmark((std::string("page_view/") + key).c_str(), view_bench, key)
            ->UseManualTime();
    benchmark::RegisterBenchmark("banner_view", view_bench, banner)->UseManualTime();
    benchmark::RegisterBenchmark("all_pages", all_pages_bench);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_sizes();
}
