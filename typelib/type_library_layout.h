// How the generator lays the API description out as the TOVRIN type library:
// the names of its modules and the member ids of their members. The library's
// identity (LIBID, version, help strings) is in the description itself.
#ifndef TOVRIN_TYPELIB_TYPE_LIBRARY_LAYOUT_H
#define TOVRIN_TYPELIB_TYPE_LIBRARY_LAYOUT_H

#include <windows.h>

#include <cctype>
#include <string>

namespace tovrin::typelib {

// Language-neutral: the library's texts are the same for every locale.
inline constexpr LCID kLcid = 0;

// Member ids as MIDL numbers the members of a module.
inline constexpr MEMBERID kFirstFunctionId = 0x60000000;
inline constexpr MEMBERID kFirstConstantId = 0x40000000;

// The description's texts are ASCII; anything else is a fault in it, not a
// text to guess an encoding for.
inline bool widen_ascii(const char* text, std::wstring& out) {
    out.clear();
    for (const char* c = text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte > 0x7f) return false;
        out.push_back(static_cast<wchar_t>(byte));
    }
    return true;
}

// A group's name as a module name, which callers use as an identifier:
// "Configure Measurement" -> "ConfigureMeasurement", "Cooling curve" ->
// "CoolingCurve".
inline std::wstring module_name(const char* group_name) {
    std::wstring name;
    bool word_start = true;
    for (const char* c = group_name; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (!std::isalnum(byte)) {
            word_start = true;
            continue;
        }
        name.push_back(static_cast<wchar_t>(word_start ? std::toupper(byte) : byte));
        word_start = false;
    }
    return name;
}

}  // namespace tovrin::typelib

#endif  // TOVRIN_TYPELIB_TYPE_LIBRARY_LAYOUT_H
