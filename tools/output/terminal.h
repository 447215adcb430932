// What the tool's streams are connected to, per operating system
// (terminal_posix.cpp, terminal_win32.cpp).
#pragma once

namespace tovrin::cli {

// Whether standard error is a terminal: progress lines go there only then,
// never into a file or a pipe.
bool stderr_is_terminal();

// Whether the standard output takes UTF-8 (Ω, °C, µ). POSIX: the character
// set of the user's locale (LC_ALL, LC_CTYPE, LANG). Windows: the console
// is switched to UTF-8; a file or pipe gets UTF-8.
bool output_takes_utf8();

}  // namespace tovrin::cli
