#pragma once

// The language of the texts that are not the program's own screens (the options, the note on a
// window too small): Finnish where the user's settings say so, English elsewhere. The edition
// tells which; nothing below it looks at the environment.
enum class Language { finnish, english };
