#include "windows/windows_console.hpp"

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "console/wipe.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// What the control handler needs, set before it is installed.
HANDLE console_input = INVALID_HANDLE_VALUE;
HANDLE console_output = INVALID_HANDLE_VALUE;
DWORD user_input_mode = 0;
DWORD user_output_mode = 0;
WORD user_attributes = 0;
CONSOLE_CURSOR_INFO user_cursor{};
UINT user_input_page = 0, user_output_page = 0;
std::atomic<bool> active{false};
// True while a read takes Ctrl-C and Ctrl-Break as keys.
std::atomic<bool> keys_only{false};

constexpr DWORD key_modes = ENABLE_WINDOW_INPUT;
constexpr wchar_t ctrl_c = 0x03;
// How long a read waits before it looks whether the window changed size: a change of the window
// alone, without one of the buffer, sends no event.
constexpr DWORD resize_poll_ms = 200;

// Gives the console back as the user had it, once; from any thread.
void restore() {
    if (!active.exchange(false)) return;
    FlushConsoleInputBuffer(console_input);  // keys typed ahead are not the shell's
    SetConsoleMode(console_input, user_input_mode);
    SetConsoleMode(console_output, user_output_mode);
    SetConsoleTextAttribute(console_output, user_attributes);
    SetConsoleCursorInfo(console_output, &user_cursor);
    if (GetConsoleCP() != user_input_page) SetConsoleCP(user_input_page);
    if (GetConsoleOutputCP() != user_output_page) SetConsoleOutputCP(user_output_page);
}

void restore_at_exit() { restore(); }

// Ctrl-C or Ctrl-Break as a key, put where the read finds it.
void put_ctrl_c_key() {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'C';
    record.Event.KeyEvent.uChar.UnicodeChar = ctrl_c;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    WriteConsoleInputW(console_input, &record, 1, &written);
}

// Runs on a thread of its own. Where Ctrl-C is a key, some consoles (wine's among them) still
// send its event: it becomes the key. Otherwise every event gives the console back and leaves
// the rest to the default handling, which ends the process.
BOOL WINAPI on_control_event(DWORD event) {
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && keys_only) {
        put_ctrl_c_key();
        return TRUE;
    }
    restore();
    return FALSE;
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void write_all(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 16));
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return;  // nobody to tell: the text is lost, as on a full disk under DOS
        bytes.remove_prefix(written);
    }
}

// Adds keys to those held without leaving a copy behind where the string has to grow: its old
// buffer is overwritten before it is given up.
void append(std::string& keys, std::string_view more) {
    if (keys.size() + more.size() > keys.capacity()) {
        std::string grown;
        grown.reserve(2 * (keys.size() + more.size()));
        grown.append(keys);
        wipe_all(keys);
        keys.swap(grown);
    }
    keys.append(more);
}

}  // namespace

// A console takes UTF-16 whatever its code page; a file or a pipe gets the UTF-8 as it is.
void StandardStreams::write(Stream stream, std::string_view utf8) {
    const HANDLE handle =
        GetStdHandle(stream == Stream::error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!is_console(handle) || utf8.empty()) {
        write_all(handle, utf8);
        return;
    }
    const int size = static_cast<int>(utf8.size());
    std::wstring text(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), static_cast<int>(text.size()));
    DWORD written = 0;
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

WindowsConsole::WindowsConsole(Language language, Kind kind)
    : plain_(kind == Kind::plain), language_(language) {
    const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
    output_on_screen_ = !plain_ && is_console(GetStdHandle(STD_OUTPUT_HANDLE));
    error_on_screen_ = !plain_ && is_console(GetStdHandle(STD_ERROR_HANDLE));
    input_typed_ = is_console(standard_input);

    input_ = open_console(L"CONIN$");
    output_ = open_console(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!is_console(input_) || !GetConsoleScreenBufferInfo(output_, &info)) {
        for (HANDLE* handle : {&input_, &output_}) {
            if (*handle != INVALID_HANDLE_VALUE) CloseHandle(*handle);
            *handle = INVALID_HANDLE_VALUE;
        }
        output_on_screen_ = error_on_screen_ = input_typed_ = false;
        return;
    }

    console_input = input_;
    console_output = output_;
    GetConsoleMode(input_, &user_input_mode);
    GetConsoleMode(output_, &user_output_mode);
    user_attributes = info.wAttributes;
    GetConsoleCursorInfo(output_, &user_cursor);
    user_input_page = GetConsoleCP();
    user_output_page = GetConsoleOutputCP();
    origin_ = {info.srWindow.Left, info.srWindow.Top};

    static bool registered = false;
    if (!registered) registered = std::atexit(restore_at_exit) == 0;
    active = true;
    SetConsoleCtrlHandler(on_control_event, TRUE);
    SetConsoleMode(input_, key_modes | ENABLE_PROCESSED_INPUT);
    // The bell is a beep only where the console processes control characters.
    SetConsoleMode(output_, user_output_mode | ENABLE_PROCESSED_OUTPUT);
}

WindowsConsole::~WindowsConsole() {
    if (output_ == INVALID_HANDLE_VALUE) return;
    restore();
    SetConsoleCtrlHandler(on_control_event, FALSE);
    CloseHandle(input_);
    CloseHandle(output_);
    console_input = console_output = INVALID_HANDLE_VALUE;
}

bool WindowsConsole::on_screen(Stream stream) const {
    return stream == Stream::output ? output_on_screen_ : error_on_screen_;
}

void WindowsConsole::write(Stream stream, std::string_view utf8) {
    StandardStreams().write(stream, utf8);
}

// Backspace erases; Esc and Ctrl-U both arrive as the kill key; Ctrl-Z with Enter ends input.
EditKeys WindowsConsole::edit_keys() const {
    return {.erase = '\b', .kill = ConsoleKeys::kill, .end = ConsoleKeys::end};
}

std::size_t WindowsConsole::read(Input input, char* buffer, std::size_t size, bool signals) {
    const bool from_console = input_ != INVALID_HANDLE_VALUE &&
                              (input == Input::keyboard || input_typed_);
    if (!from_console) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 16));
        if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, wanted, &got, nullptr)) return 0;
        return got;
    }
    if (!signals) {
        keys_only = true;
        SetConsoleMode(input_, key_modes);
    }
    const std::size_t got = read_console(input, buffer, size);
    if (!signals) {
        SetConsoleMode(input_, key_modes | ENABLE_PROCESSED_INPUT);
        keys_only = false;
    }
    return got;
}

// Waits for keys that make bytes, repainting when the window changes size meanwhile.
std::size_t WindowsConsole::read_console(Input input, char* buffer, std::size_t size) {
    while (pending_.empty()) {
        const DWORD ready = WaitForSingleObject(input_, resize_poll_ms);
        if (ready == WAIT_TIMEOUT) {
            if (window_resized()) paint();
            continue;
        }
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (ready != WAIT_OBJECT_0 || !ReadConsoleInputW(input_, records, 64, &count)) return 0;
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) paint();
            if (records[i].EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
            std::string bytes = keys_.bytes(event, input == Input::standard);
            for (WORD n = std::max<WORD>(event.wRepeatCount, 1); n > 0; --n)
                append(pending_, bytes);
            wipe_all(bytes);
        }
        wipe(records, sizeof records);  // they may hold the unlock word
    }
    const std::size_t n = std::min(size, pending_.size());
    pending_.copy(buffer, n);
    std::string rest = pending_.substr(n);
    wipe_all(pending_);
    pending_.swap(rest);
    return n;
}

// Only the size: a window the user scrolled back through stays where it is until the next key.
bool WindowsConsole::window_resized() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_, &info)) return false;
    const SMALL_RECT& now = info.srWindow;
    const SMALL_RECT& then = painted_window_;
    return now.Right - now.Left != then.Right - then.Left ||
           now.Bottom - now.Top != then.Bottom - then.Top;
}

void WindowsConsole::discard_typeahead() {
    if (input_ == INVALID_HANDLE_VALUE) return;
    FlushConsoleInputBuffer(input_);
    wipe_all(pending_);
    keys_.forget();
}

void WindowsConsole::present(const Screen& screen) {
    shown_ = &screen;
    if (output_ == INVALID_HANDLE_VALUE || plain_) return;
    paint();
    const auto bells = screen.bells_since(bells_);
    bells_ = screen.bells();
    if (bells > 0) {
        const std::wstring rings(bells, L'\a');
        DWORD written = 0;
        WriteConsoleW(output_, rings.data(), static_cast<DWORD>(rings.size()), &written, nullptr);
    }
}

// Writes the screen's viewport into the console window, the rest of the window blank, and puts
// the cursor where the model's is. The window is kept where it was at the start, so a user who
// scrolled back through the buffer is brought back to the screen.
void WindowsConsole::paint() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!shown_ || plain_ || !GetConsoleScreenBufferInfo(output_, &info)) return;
    const SHORT columns = info.srWindow.Right - info.srWindow.Left + 1;
    const SHORT rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    SMALL_RECT window;
    window.Left = std::clamp<SHORT>(origin_.X, 0, std::max<SHORT>(info.dwSize.X - columns, 0));
    window.Top = std::clamp<SHORT>(origin_.Y, 0, std::max<SHORT>(info.dwSize.Y - rows, 0));
    window.Right = static_cast<SHORT>(window.Left + columns - 1);
    window.Bottom = static_cast<SHORT>(window.Top + rows - 1);
    if (window.Left != info.srWindow.Left || window.Top != info.srWindow.Top)
        SetConsoleWindowInfo(output_, TRUE, &window);

    const Viewport view = shown_->viewport(columns, rows);
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = Screen::startup_attribute;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns) * rows, blank);
    for (int row = 0; row < view.rows; ++row) {
        for (int col = 0; col < view.columns; ++col) {
            const Cell cell = shown_->at(view.row[row], col);
            CHAR_INFO& out = cells[row * columns + col];
            out.Char.UnicodeChar = static_cast<wchar_t>(cp437::unicode[cell.ch]);
            // A console cell takes the DOS attribute bit for bit, but for blink: the console has
            // none, and its bit 7 would brighten the background instead.
            out.Attributes = cell.attr & 0x7F;
        }
    }
    if (view.note) {
        std::array<char, 64> room;
        const std::string_view note = window_note(language_, columns, rows, room);
        for (std::size_t col = 0; col < note.size() && col < static_cast<std::size_t>(columns); ++col)
            cells[(rows - 1) * static_cast<std::size_t>(columns) + col].Char.UnicodeChar = note[col];
    }
    const auto same = [](const CHAR_INFO& a, const CHAR_INFO& b) {
        return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
    };
    const SMALL_RECT& was = painted_window_;
    const bool moved = window.Left != was.Left || window.Top != was.Top ||
                       window.Right != was.Right || window.Bottom != was.Bottom;
    if (moved || !std::equal(cells.begin(), cells.end(), painted_.begin(), painted_.end(), same)) {
        SMALL_RECT target = window;
        WriteConsoleOutputW(output_, cells.data(), COORD{columns, rows}, COORD{0, 0}, &target);
        painted_ = std::move(cells);
        painted_window_ = window;
        cursor_ = {-1, -1};
    }
    const COORD cursor{static_cast<SHORT>(window.Left + view.cursor_col),
                       static_cast<SHORT>(window.Top + view.cursor_row)};
    if (cursor.X != cursor_.X || cursor.Y != cursor_.Y) SetConsoleCursorPosition(output_, cursor);
    cursor_ = cursor;
}
