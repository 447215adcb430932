// Adds DLL entries to the module functions of a type library in the MSFT
// format (the format ICreateTypeLib2 writes), for creation APIs that refuse
// ICreateTypeInfo::DefineFuncAsDllEntry: Wine's answers E_NOTIMPL and saves
// the library without any entry, which leaves callers that bind through the
// type library (VBA, LabVIEW) nothing to call.
//
// The entries are written as oleaut32's own writer writes them: the DLL name
// and the entry names in the string table, the DLL name's offset in the
// module's type-info record, and each function record extended to its third
// optional field, the entry name's offset.
#ifndef TOVRIN_TYPELIB_MSFT_DLL_ENTRIES_H
#define TOVRIN_TYPELIB_MSFT_DLL_ENTRIES_H

#include <string>
#include <vector>

namespace tovrin::typelib {

struct ModuleEntries {
    int type_info_index;               // the module's index in the library
    std::string dll_name;              // "tovrin.dll"
    std::vector<std::string> entries;  // one per function, in the module's order
};

// Rewrites `file` in place. Returns an empty text on success, else what did
// not fit the expected layout; `file` is then left unchanged.
std::string add_dll_entries(std::vector<unsigned char>& file,
                            const std::vector<ModuleEntries>& modules);

}  // namespace tovrin::typelib

#endif  // TOVRIN_TYPELIB_MSFT_DLL_ENTRIES_H
