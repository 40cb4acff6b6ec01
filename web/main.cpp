#include "console/console.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"
#include "web/web_io.hpp"

// The program runs as it does in a terminal; the page then keeps the last screen until the
// visitor asks for another run, which starts locked again (the flow locks the half at its end).
int main() {
    for (;;) {
        {
            WebIo io;
            Console console(io);
            hilperikkola(console, avaa);
        }
        wait_for_new_run();
    }
}
