#include "console.hpp"
#include "hilperikkola.hpp"
#include "salasana.hpp"
#include "terminal.hpp"

int main() {
    Terminal terminal;
    Console console(terminal);
    return hilperikkola(console, avaa);
}
