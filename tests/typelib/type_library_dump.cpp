// Reads the type library back out of tovrin.dll, the way a caller binding
// through it (VBA, LabVIEW) sees it, and prints all of it as text:
//
//   type_library_dump PATH/tovrin.dll
//
// One record a line: its kind, then tab-separated key=value fields (numbers
// in decimal, texts with \\, \t, \n and \uXXXX escapes). check_type_library.py
// compares the records with the API description; this program knows nothing
// of what the library should hold, so that the two never share a mistake.
//
//   library   name help guid major minor lcid syskind modules
//   module    index name help typekind functions constants
//   function  module index name help funckind invkind callconv return params
//             names (the function's and its parameters', comma-separated)
//             dll entry exported (1 when tovrin.dll resolves the entry)
//   param     module function index vt pointee (VT_PTR's target, else 0) flags
//   constant  module index name varkind vt value_vt value
//   error     where call hresult    (a query that failed)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "com_ref.h"

namespace tovrin::typelib {
namespace {

std::string escaped(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            out += "\\\\";
        } else if (c == L'\t') {
            out += "\\t";
        } else if (c == L'\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c) & 0xffffu);
            out += code;
        }
    }
    return out;
}

struct Bstr {
    BSTR text = nullptr;
    Bstr() = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text); }
    std::wstring value() const {
        return text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    }
};

// One output line: the record's kind, then its fields in the order added.
class Record {
public:
    explicit Record(const char* kind) : line_(kind) {}
    Record& text(const char* key, const std::wstring& value) {
        line_ += std::string("\t") + key + "=" + escaped(value);
        return *this;
    }
    Record& number(const char* key, long long value) {
        line_ += std::string("\t") + key + "=" + std::to_string(value);
        return *this;
    }
    ~Record() { std::printf("%s\n", line_.c_str()); }

private:
    std::string line_;
};

bool succeeded(const std::string& where, const char* call, HRESULT result) {
    if (SUCCEEDED(result)) return true;
    Record("error")
        .text("where", std::wstring(where.begin(), where.end()))
        .text("call", std::wstring(call, call + std::char_traits<char>::length(call)))
        .number("hresult", static_cast<unsigned long>(result));
    return false;
}

std::wstring function_names(ITypeInfo& info, MEMBERID memid, int params, const std::string& where) {
    // Room for more names than expected, so that a stray one shows.
    std::vector<BSTR> names(static_cast<std::size_t>(params) + 4, nullptr);
    UINT count = 0;
    std::wstring joined;
    if (succeeded(where, "GetNames",
                  info.GetNames(memid, names.data(), static_cast<UINT>(names.size()), &count))) {
        for (UINT i = 0; i < count; ++i) {
            if (i != 0) joined += L",";
            joined += std::wstring(names[i], SysStringLen(names[i]));
        }
    }
    for (BSTR name : names) SysFreeString(name);
    return joined;
}

void dump_function(ITypeInfo& info, UINT module, UINT index, HMODULE dll) {
    const std::string where =
        "module " + std::to_string(module) + " function " + std::to_string(index);
    FUNCDESC* desc = nullptr;
    if (!succeeded(where, "GetFuncDesc", info.GetFuncDesc(index, &desc))) return;
    const MEMBERID memid = desc->memid;
    Bstr help;
    Bstr name;
    succeeded(where, "GetDocumentation",
              info.GetDocumentation(memid, &name.text, &help.text, nullptr, nullptr));
    Bstr dll_name;
    Bstr entry;
    WORD ordinal = 0;
    const bool has_entry =
        succeeded(where, "GetDllEntry",
                  info.GetDllEntry(memid, INVOKE_FUNC, &dll_name.text, &entry.text, &ordinal));
    std::string entry_name;
    for (const wchar_t c : entry.value()) entry_name.push_back(static_cast<char>(c));
    const bool exported = has_entry && entry.text != nullptr && dll != nullptr &&
                          GetProcAddress(dll, entry_name.c_str()) != nullptr;
    {
        Record record("function");
        record.number("module", module)
            .number("index", index)
            .text("name", name.value())
            .text("help", help.value())
            .number("funckind", desc->funckind)
            .number("invkind", desc->invkind)
            .number("callconv", desc->callconv)
            .number("return", desc->elemdescFunc.tdesc.vt)
            .number("params", desc->cParams)
            .text("names", function_names(info, memid, desc->cParams, where))
            .text("dll", dll_name.value())
            .text("entry", entry.value())
            .number("exported", exported ? 1 : 0);
    }
    for (SHORT i = 0; i < desc->cParams; ++i) {
        const ELEMDESC& param = desc->lprgelemdescParam[i];
        const VARTYPE vt = param.tdesc.vt;
        Record("param")
            .number("module", module)
            .number("function", index)
            .number("index", i)
            .number("vt", vt)
            .number("pointee", vt == VT_PTR ? param.tdesc.lptdesc->vt : 0)
            .number("flags", param.paramdesc.wParamFlags);
    }
    info.ReleaseFuncDesc(desc);
}

void dump_constant(ITypeInfo& info, UINT module, UINT index) {
    const std::string where =
        "module " + std::to_string(module) + " constant " + std::to_string(index);
    VARDESC* desc = nullptr;
    if (!succeeded(where, "GetVarDesc", info.GetVarDesc(index, &desc))) return;
    Bstr name;
    succeeded(where, "GetDocumentation",
              info.GetDocumentation(desc->memid, &name.text, nullptr, nullptr, nullptr));
    const bool has_value = desc->varkind == VAR_CONST && desc->lpvarValue != nullptr;
    const VARTYPE value_vt = has_value ? V_VT(desc->lpvarValue) : VARTYPE{VT_EMPTY};
    Record("constant")
        .number("module", module)
        .number("index", index)
        .text("name", name.value())
        .number("varkind", desc->varkind)
        .number("vt", desc->elemdescVar.tdesc.vt)
        .number("value_vt", value_vt)
        .number("value", value_vt == VT_I4 ? V_I4(desc->lpvarValue) : 0);
    info.ReleaseVarDesc(desc);
}

void dump_module(ITypeLib& library, UINT index, HMODULE dll) {
    const std::string where = "module " + std::to_string(index);
    Bstr name;
    Bstr help;
    succeeded(where, "GetDocumentation",
              library.GetDocumentation(static_cast<INT>(index), &name.text, &help.text, nullptr,
                                       nullptr));
    ComRef<ITypeInfo> info;
    if (!succeeded(where, "GetTypeInfo", library.GetTypeInfo(index, info.put()))) return;
    TYPEATTR* attr = nullptr;
    if (!succeeded(where, "GetTypeAttr", info->GetTypeAttr(&attr))) return;
    const UINT functions = attr->cFuncs;
    const UINT constants = attr->cVars;
    Record("module")
        .number("index", index)
        .text("name", name.value())
        .text("help", help.value())
        .number("typekind", attr->typekind)
        .number("functions", functions)
        .number("constants", constants);
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < functions; ++i) dump_function(*info.get(), index, i, dll);
    for (UINT i = 0; i < constants; ++i) dump_constant(*info.get(), index, i);
}

void dump_library(ITypeLib& library) {
    TLIBATTR* attr = nullptr;
    if (!succeeded("library", "GetLibAttr", library.GetLibAttr(&attr))) return;
    wchar_t guid[40] = L"";
    StringFromGUID2(attr->guid, guid, 40);
    Bstr name;
    Bstr help;
    succeeded("library", "GetDocumentation",
              library.GetDocumentation(-1, &name.text, &help.text, nullptr, nullptr));
    Record("library")
        .text("name", name.value())
        .text("help", help.value())
        .text("guid", guid)
        .number("major", attr->wMajorVerNum)
        .number("minor", attr->wMinorVerNum)
        .number("lcid", static_cast<long long>(attr->lcid))
        .number("syskind", attr->syskind)
        .number("modules", library.GetTypeInfoCount());
    library.ReleaseTLibAttr(attr);
}

int run(const char* dll_path) {
    std::wstring path(MAX_PATH * 4, L'\0');
    const int length =
        MultiByteToWideChar(CP_ACP, 0, dll_path, -1, path.data(), static_cast<int>(path.size()));
    path.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);

    ComRef<ITypeLib> library;
    // REGKIND_NONE: reading the library must not register it.
    if (!succeeded(dll_path, "LoadTypeLibEx",
                   LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()))) {
        return 1;
    }
    const HMODULE dll = LoadLibraryW(path.c_str());
    if (dll == nullptr) succeeded(dll_path, "LoadLibrary", HRESULT_FROM_WIN32(GetLastError()));
    dump_library(*library.get());
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) dump_module(*library.get(), i, dll);
    if (dll != nullptr) FreeLibrary(dll);
    return 0;
}

}  // namespace
}  // namespace tovrin::typelib

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: type_library_dump PATH/tovrin.dll\n");
        return 2;
    }
    return tovrin::typelib::run(argv[1]);
}
