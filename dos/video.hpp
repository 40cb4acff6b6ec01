#pragma once

#include <cstdint>

class Screen;

// The PC's text screen through the video BIOS and text memory.
namespace video {

// Makes the screen 80 x 25 in colour with blinking on, remembering how the user had it.
void take();
// Puts the cells of the model into text memory and the hardware cursor where the model's is.
void show(const Screen& screen);
// A turn of a spinner in the cell at the cursor, while the unlock word is checked for seconds: a
// sign of work that the next show() draws over, leaving the screen as the model has it.
void spin(unsigned turn);
// The mode, cursor shape and blink setting back as they were. When that meant setting a mode
// anew, which blanks the screen, the last screen shown is put back at its top.
void give_back();

}  // namespace video
