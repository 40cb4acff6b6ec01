// hilperikkola-salasana: asks for a new unlock word twice, without echo, and prints its digest
// for the build setting SALASANA. Without a terminal it reads the two words from standard input.
// A word is taken in the locale's charset and must be one the program's prompt can take; its
// digest is of the bytes the program derives the key from when it is typed there.

#include "console/wipe.hpp"
#include "crypto/argon2_digest.hpp"
#include "crypto/crypto.hpp"
#include "crypto/gcrypt/gcrypt_ready.hpp"
#include "unix/charset.hpp"
#include "unix/restore.hpp"
#include "viewer/salasana.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

int tty = -1;
termios user_modes;

void say(const char* text) {
    const int fd = tty >= 0 ? tty : STDERR_FILENO;
    ssize_t ignored = write(fd, text, std::strlen(text));
    (void)ignored;
}

// Echo off, the terminal guarded until it is back on. After a stop the echo goes off again.
void hide_echo() {
    termios quiet = user_modes;
    quiet.c_lflag &= ~(ECHO | ECHONL);
    restore::guard(tty, user_modes);
    tcsetattr(tty, TCSAFLUSH, &quiet);
}

// One line without its line feed; false at the end of input.
bool read_word(const char* prompt, std::string& word) {
    word.clear();
    const int fd = tty >= 0 ? tty : STDIN_FILENO;
    if (tty >= 0) {
        say(prompt);
        hide_echo();
    }
    char c = 0;
    bool got_any = false;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {  // a stop and a resume
            if (tty >= 0) hide_echo();
            continue;
        }
        if (n != 1) break;
        got_any = true;
        if (c == '\n') break;
        word += c;
    }
    if (tty >= 0) {
        restore::now();
        say("\n");
    }
    return got_any;
}

// The cost of a digest: one check takes some 50 ms on a desktop machine of 2026, above OWASP's
// least for Argon2id (19 MiB, 2 passes, 1 lane); for the DOS build's SALASANA_DOS, some 2 s on
// a slow 386, within the memory DOS gives a program.
struct Cost {
    std::uint32_t memory_kib, passes;
};
constexpr Cost desktop{32768, 3};
constexpr Cost dos{256, 1};

// A fresh salt each time.
std::optional<std::string> new_digest(std::string_view word, Cost cost) {
    Argon2Digest d{.memory_kib = cost.memory_kib, .passes = cost.passes, .lanes = 1,
                   .salt = std::vector<std::uint8_t>(16), .hash = std::vector<std::uint8_t>(32)};
    gcrypt_ready();
    gcry_randomize(d.salt.data(), d.salt.size(), GCRY_STRONG_RANDOM);
    if (!crypto::derive_key(d.cost(), word, std::span<std::uint8_t, 32>(d.hash.data(), 32)))
        return std::nullopt;
    return format_digest(d);
}

// The word in UTF-8: the locale's charset converted where it is an 8-bit one.
std::string in_utf8(Charset& charset, const std::string& word) {
    if (!charset.converts()) return word;
    std::string out(word.size() * Charset::growth, '\0');
    out.resize(charset.to_utf8(word.data(), word.size(), out.data()));
    return out;
}

// What is wrong with a word the prompt cannot take, as the line that says so.
std::string refusal(const std::string& utf8, char32_t fault) {
    std::size_t keys = 0;
    for (const char c : utf8) keys += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (keys == 0 || keys > Console::longest_word || fault == 0)
        return "sanassa pitää olla 1-" + std::to_string(Console::longest_word) + " merkkiä";
    if (fault == 0xFFFD) return "sana ei ole kieliasetuksen merkistön tekstiä";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(fault));
    return std::string("merkki ") + code +
           " ei käy salasanaan: ohjausmerkit ja koodisivulta 437 puuttuvat merkit eivät käy";
}

}  // namespace

int main(int argc, char** argv) {
    const bool for_dos = argc == 2 && std::strcmp(argv[1], "--dos") == 0;
    if (argc > 1 && !for_dos) {
        std::fputs("usage: hilperikkola-salasana [--dos]\n", stderr);
        return 2;
    }
    tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0 && tcgetattr(tty, &user_modes) != 0) {
        close(tty);
        tty = -1;
    }
    restore::install();

    Charset charset;
    std::string word, again, utf8;
    Nappaimet keys;
    Utf8Sana hashed;
    char32_t fault = 0;
    int status = 1;
    std::optional<std::string_view> typed;
    if (!read_word("Uusi salasana (1-8 merkkiä): ", word) ||
        !read_word("Sama uudestaan: ", again)) {
        std::fputs("hilperikkola-salasana: sanaa ei annettu kahdesti\n", stderr);
    } else if (word != again) {
        std::fputs("hilperikkola-salasana: sanat eivät ole samat\n", stderr);
    } else if (utf8 = in_utf8(charset, word), !(typed = sanan_nappaimet(utf8, keys, &fault))) {
        std::fprintf(stderr, "hilperikkola-salasana: %s\n", refusal(utf8, fault).c_str());
    } else if (const std::optional<std::string> digest =
                   new_digest(*utf8_sana(*typed, hashed), for_dos ? dos : desktop)) {
        std::printf("%s\n", digest->c_str());
        status = 0;
    } else {
        std::fputs("hilperikkola-salasana: tiivisteen teko epäonnistui\n", stderr);
    }
    for (std::string* text : {&word, &again, &utf8}) wipe_all(*text);
    wipe(keys.data(), keys.size());
    wipe(hashed.data(), hashed.size());
    return status;
}
