#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>

#include "output/engineering_units.h"
#include "output/terminal.h"

namespace tovrin::cli {

bool stderr_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

bool output_takes_utf8() {
    // Only the character classes follow the user's locale: numbers the tool
    // reads and writes stay in the C locale.
    static const bool utf8 = [] {
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        return codeset != nullptr &&
               (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    }();
    return utf8;
}

Symbols output_symbols() {
    return output_takes_utf8() ? Symbols::Utf8 : Symbols::Ascii;
}

}  // namespace tovrin::cli
