/*
 * Replays scripted input and records what the console writes and shows. A read takes the next
 * keyboard burst, or standard input from input_next_ on, and counts on present() having just added
 * the dump that first_idle will index.
 */
#include "console/scripted_io.hpp"

#include "console/dump.hpp"

#include <algorithm>
#include <cstring>

bool ScriptedIo::on_screen(Stream stream) const {
    return stream == Stream::output ? script_.output_on_screen : script_.error_on_screen;
}

void ScriptedIo::write(Stream stream, std::string_view utf8) {
    (stream == Stream::output ? output : stream == Stream::error ? error : plain_screen) += utf8;
}

std::size_t ScriptedIo::read(Input input, char* buffer, std::size_t size, bool) {
    std::string_view next;
    if (input == Input::keyboard && !script_.keyboard_is_standard_input) {
        if (burst_ < script_.keyboard.size()) next = script_.keyboard[burst_++];
    } else {
        next = std::string_view(script_.standard_input).substr(input_next_);
        if (script_.typed) next = next.substr(0, 1);
        input_next_ += next.size();
    }
    // The present() before this read pushed the current wait, so after three dumps the index is 2.
    // Later empty reads leave it alone.
    if (next.empty() && !first_idle) first_idle = waits.size() - 1;
    const std::size_t n = std::min(size, next.size());
    if (n > 0) std::memcpy(buffer, next.data(), n);
    return n;
}

void ScriptedIo::present(const Screen& screen) {
    waits.push_back(dump_text(screen));
    wait_colours.push_back(dump_colours(screen));
    if (on_present) on_present(screen);
}
