#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <cstdlib>

#include "output/engineering_units.h"
#include "output/terminal.h"

namespace tovrin::cli {

bool stderr_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

namespace {

UINT console_code_page = 0;

// The code page belongs to the console, not to this program: it is given
// back at exit.
void restore_code_page() {
    if (console_code_page != 0) SetConsoleOutputCP(console_code_page);
}

}  // namespace

bool output_takes_utf8() {
    // The console shows what the program writes in its output code page.
    static const bool utf8 = [] {
        if (_isatty(_fileno(stdout)) == 0) return true;
        UINT previous = GetConsoleOutputCP();
        if (previous == CP_UTF8) return true;
        if (SetConsoleOutputCP(CP_UTF8) == 0) return false;
        console_code_page = previous;
        std::atexit(restore_code_page);
        return true;
    }();
    return utf8;
}

Symbols output_symbols() {
    return output_takes_utf8() ? Symbols::Utf8 : Symbols::Ascii;
}

}  // namespace tovrin::cli
