#include "core/command_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/driver_state.h"

namespace tovrin::core {

namespace {

// A cursor over the output that refuses to run past its end.
class Writer {
public:
    Writer(char* out, std::size_t max_text) : next_(out), end_(out + max_text) {}

    bool put(char c) {
        if (next_ == end_) return false;
        *next_++ = c;
        return true;
    }

    template <typename T, typename... Format>
    bool put_number(T value, Format... format) {
        std::to_chars_result result = std::to_chars(next_, end_, value, format...);
        if (result.ec != std::errc{}) return false;
        next_ = result.ptr;
        return true;
    }

    char* position() const { return next_; }

private:
    char* next_;
    char* end_;
};

}  // namespace

bool format_text(char* out, std::size_t max_text, const char* pattern,
                 std::initializer_list<CommandArg> args) {
    Writer writer(out, max_text);
    const CommandArg* arg = args.begin();
    bool fits = true;
    for (const char* p = pattern; *p != '\0' && fits; ++p) {
        if (*p != '%') {
            fits = writer.put(*p);
            continue;
        }
        char kind = *++p;
        if (kind == '%') {
            fits = writer.put('%');
        } else if ((kind == 'i' || kind == 'd' || kind == 'f') && arg != args.end()) {
            if (kind == 'f') {
                // "nan" and "inf" are no numbers to the instrument; the
                // exported functions refuse them first, this never sends one.
                fits = std::isfinite(arg->real()) &&
                       writer.put_number(arg->real(), std::chars_format::fixed);
            } else {
                fits = writer.put_number(arg->integer());
            }
            ++arg;
        } else {
            // A pattern without its argument is a fault of ours; never send it.
            fits = false;
        }
        if (kind == '\0') break;
    }
    if (!fits) {
        out[0] = '\0';
        return false;
    }
    *writer.position() = '\0';
    return true;
}

int format_command(const char* pattern, std::initializer_list<CommandArg> args) {
    if (!format_text(state.command_buffer, tovrin_MAX_CMD, pattern, args)) {
        return TOVRIN_ERR_TEXT_TOO_LONG;
    }
    return 0;
}

}  // namespace tovrin::core
