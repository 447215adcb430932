// What the TOVRIN type library holds beyond the API description: its identity,
// the names of its modules and the member ids of their members. The generator
// writes the library from these; the type-library test reads them back.
#ifndef TOVRIN_TYPELIB_TYPE_LIBRARY_LAYOUT_H
#define TOVRIN_TYPELIB_TYPE_LIBRARY_LAYOUT_H

#include <windows.h>

#include <cctype>
#include <string>

namespace tovrin::typelib {

// Fixed, so that a caller's reference to the library survives every rebuild.
inline constexpr GUID kLibraryId = {
    0x219e519d, 0x9d01, 0x4fac, {0xb2, 0xf0, 0xe4, 0xb5, 0x98, 0x73, 0xa1, 0x57}};
inline constexpr WORD kVersionMajor = 1;
inline constexpr WORD kVersionMinor = 0;
inline constexpr LCID kLcid = 0;
inline constexpr wchar_t kLibraryHelp[] = L"TOVRIN low-resistance meter driver";
inline constexpr wchar_t kConstantsHelp[] = L"Constants";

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
