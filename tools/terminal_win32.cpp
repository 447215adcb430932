#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "engineering_units.h"
#include "terminal.h"

namespace tovrin::cli {

bool stderr_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

bool output_takes_utf8() {
    // The console shows what the program writes in its output code page.
    static const bool utf8 = [] {
        if (_isatty(_fileno(stdout)) == 0) return true;
        return SetConsoleOutputCP(CP_UTF8) != 0;
    }();
    return utf8;
}

Symbols output_symbols() {
    return output_takes_utf8() ? Symbols::Utf8 : Symbols::Ascii;
}

}  // namespace tovrin::cli
