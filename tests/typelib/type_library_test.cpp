// Reads the type library back out of tovrin.dll and compares it with the API
// description, the way a caller binding through it (VBA, LabVIEW) would see it:
//
//   type_library_test PATH/tovrin.dll
//
// Prints one line per difference and exits with 1 if there is any. The
// library's syskind must match this program's: SYS_WIN32 for the x86 DLL,
// SYS_WIN64 for the x64 one.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "com_ref.h"
#include "tovrin_api_table.h"
#include "type_library_layout.h"

namespace tovrin::typelib {
namespace {

class Report {
public:
    void fail(const std::string& where, const std::string& what) {
        std::printf("%s: %s\n", where.c_str(), what.c_str());
        ++failures_;
    }
    int failures() const { return failures_; }

private:
    int failures_ = 0;
};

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

std::string narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) out.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::wstring wide(const char* text) {
    std::wstring out;
    widen_ascii(text, out);
    return out;
}

std::string hex(long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
    return text;
}

void expect_text(Report& report, const std::string& where, const char* what,
                 const std::wstring& got, const std::wstring& expected) {
    if (got != expected) {
        report.fail(where, std::string(what) + " is \"" + narrow(got) + "\", expected \"" +
                               narrow(expected) + "\"");
    }
}

void expect_number(Report& report, const std::string& where, const char* what, long got,
                   long expected) {
    if (got != expected) {
        report.fail(where, std::string(what) + " is " + std::to_string(got) + ", expected " +
                               std::to_string(expected));
    }
}

bool succeeded(Report& report, const std::string& where, const char* call, HRESULT result) {
    if (SUCCEEDED(result)) return true;
    report.fail(where, std::string(call) + " failed with " + hex(result));
    return false;
}

// How each parameter kind must appear: a VARTYPE, for VT_PTR what it points
// to. The direction is the description's own.
struct ExpectedType {
    api::ParamType type;
    VARTYPE vt;
    VARTYPE pointee;
};

constexpr ExpectedType kExpectedTypes[] = {
    {.type = api::ParamType::kInt, .vt = VT_I4, .pointee = VT_EMPTY},
    {.type = api::ParamType::kDouble, .vt = VT_R8, .pointee = VT_EMPTY},
    {.type = api::ParamType::kText, .vt = VT_LPSTR, .pointee = VT_EMPTY},
    {.type = api::ParamType::kBuffer, .vt = VT_LPSTR, .pointee = VT_EMPTY},
    {.type = api::ParamType::kIntOut, .vt = VT_PTR, .pointee = VT_I4},
    {.type = api::ParamType::kDoubleOut, .vt = VT_PTR, .pointee = VT_R8},
    {.type = api::ParamType::kIntArrayOut, .vt = VT_PTR, .pointee = VT_I4},
    {.type = api::ParamType::kDoubleArrayIn, .vt = VT_PTR, .pointee = VT_R8},
    {.type = api::ParamType::kDoubleArrayOut, .vt = VT_PTR, .pointee = VT_R8},
};

const ExpectedType* expected_type(api::ParamType type) {
    for (const ExpectedType& expected : kExpectedTypes) {
        if (expected.type == type) return &expected;
    }
    return nullptr;
}

bool is_identifier(const std::wstring& name) {
    if (name.empty() || !iswalpha(name[0])) return false;
    for (const wchar_t c : name) {
        if (!iswalnum(c) && c != L'_') return false;
    }
    return true;
}

void check_param(Report& report, const std::string& where, const ELEMDESC& got,
                 const api::Param& param) {
    const ExpectedType* expected = expected_type(param.type);
    if (expected == nullptr) {
        report.fail(where, "parameter kind unknown to this test");
        return;
    }
    expect_number(report, where, "type", got.tdesc.vt, expected->vt);
    if (got.tdesc.vt == VT_PTR && expected->vt == VT_PTR) {
        expect_number(report, where, "pointed-to type", got.tdesc.lptdesc->vt, expected->pointee);
    }
    const USHORT direction = got.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT);
    const USHORT wanted = param.direction == api::Direction::kIn ? PARAMFLAG_FIN : PARAMFLAG_FOUT;
    expect_number(report, where, "direction flags", direction, wanted);
}

void check_function(Report& report, ITypeInfo& info, UINT index, const api::Function& function,
                    HMODULE dll) {
    const std::string where = std::string("function ") + function.name;
    FUNCDESC* desc = nullptr;
    if (!succeeded(report, where, "GetFuncDesc", info.GetFuncDesc(index, &desc))) return;
    expect_number(report, where, "funckind", desc->funckind, FUNC_STATIC);
    expect_number(report, where, "invkind", desc->invkind, INVOKE_FUNC);
    expect_number(report, where, "callconv", desc->callconv, CC_STDCALL);
    expect_number(report, where, "return type", desc->elemdescFunc.tdesc.vt, VT_I4);
    expect_number(report, where, "parameter count", desc->cParams, function.param_count);
    const int params = desc->cParams < function.param_count ? desc->cParams : function.param_count;
    for (int i = 0; i < params; ++i) {
        const api::Param& param = api::kParams[function.first_param + i];
        check_param(report, where + " parameter " + param.name, desc->lprgelemdescParam[i], param);
    }
    const MEMBERID memid = desc->memid;
    info.ReleaseFuncDesc(desc);

    // One slot more than expected, so that a stray name shows in the count.
    std::vector<BSTR> names(static_cast<std::size_t>(function.param_count) + 2, nullptr);
    UINT count = 0;
    if (succeeded(report, where, "GetNames",
                  info.GetNames(memid, names.data(), static_cast<UINT>(names.size()), &count))) {
        expect_number(report, where, "name count", static_cast<long>(count),
                      function.param_count + 1);
        const auto expected_name = [&](UINT i) -> const char* {
            if (i == 0) return function.name;
            const int param = static_cast<int>(i) - 1;
            return param < function.param_count ? api::kParams[function.first_param + param].name
                                                : "";
        };
        for (UINT i = 0; i < count && i < names.size(); ++i) {
            expect_text(report, where, i == 0 ? "name" : "parameter name",
                        std::wstring(names[i], SysStringLen(names[i])), wide(expected_name(i)));
        }
    }
    for (BSTR name : names) SysFreeString(name);

    Bstr help;
    if (succeeded(report, where, "GetDocumentation",
                  info.GetDocumentation(memid, nullptr, &help.text, nullptr, nullptr))) {
        expect_text(report, where, "help text", help.value(), wide(function.help));
    }

    Bstr dll_name;
    Bstr entry;
    WORD ordinal = 0;
    if (succeeded(report, where, "GetDllEntry",
                  info.GetDllEntry(memid, INVOKE_FUNC, &dll_name.text, &entry.text, &ordinal))) {
        expect_text(report, where, "DLL", dll_name.value(), wide(api::kDllName));
        expect_text(report, where, "DLL entry", entry.value(), wide(function.name));
        // The entry is only worth having if the DLL exports it by that name.
        if (entry.text != nullptr && dll != nullptr &&
            GetProcAddress(dll, narrow(entry.value()).c_str()) == nullptr) {
            report.fail(where, "tovrin.dll does not export " + narrow(entry.value()));
        }
    }
}

// Opens the type info at `index` and checks what every module shares: kind,
// name, help string and member counts.
bool open_module(Report& report, ITypeLib& library, UINT index, const std::wstring& name,
                 const std::wstring& help, int functions, int constants, ComRef<ITypeInfo>& info) {
    const std::string where = "module " + std::to_string(index) + " (" + narrow(name) + ")";
    if (!is_identifier(name)) report.fail(where, "name is not an identifier");
    Bstr got_name;
    Bstr got_help;
    if (succeeded(report, where, "GetDocumentation",
                  library.GetDocumentation(static_cast<INT>(index), &got_name.text, &got_help.text,
                                           nullptr, nullptr))) {
        expect_text(report, where, "name", got_name.value(), name);
        expect_text(report, where, "help string", got_help.value(), help);
    }
    if (!succeeded(report, where, "GetTypeInfo", library.GetTypeInfo(index, info.put()))) {
        return false;
    }
    TYPEATTR* attr = nullptr;
    if (!succeeded(report, where, "GetTypeAttr", info->GetTypeAttr(&attr))) return false;
    const bool shaped =
        attr->typekind == TKIND_MODULE && attr->cFuncs == functions && attr->cVars == constants;
    expect_number(report, where, "typekind", attr->typekind, TKIND_MODULE);
    expect_number(report, where, "function count", attr->cFuncs, functions);
    expect_number(report, where, "constant count", attr->cVars, constants);
    info->ReleaseTypeAttr(attr);
    return shaped;
}

void check_group(Report& report, ITypeLib& library, UINT index, const api::Group& group,
                 HMODULE dll) {
    ComRef<ITypeInfo> info;
    if (!open_module(report, library, index, module_name(group.name), wide(group.help),
                     group.function_count, 0, info)) {
        return;
    }
    for (int i = 0; i < group.function_count; ++i) {
        check_function(report, *info.get(), static_cast<UINT>(i),
                       api::kFunctions[group.first_function + i], dll);
    }
}

void check_constants(Report& report, ITypeLib& library, UINT index) {
    ComRef<ITypeInfo> info;
    if (!open_module(report, library, index, wide(api::kConstantsModule), kConstantsHelp, 0,
                     api::kConstantsCount, info)) {
        return;
    }
    for (int i = 0; i < api::kConstantsCount; ++i) {
        const api::Constant& constant = api::kConstants[i];
        const std::string where = std::string("constant ") + constant.name;
        VARDESC* desc = nullptr;
        if (!succeeded(report, where, "GetVarDesc",
                       info->GetVarDesc(static_cast<UINT>(i), &desc))) {
            continue;
        }
        expect_number(report, where, "varkind", desc->varkind, VAR_CONST);
        expect_number(report, where, "type", desc->elemdescVar.tdesc.vt, VT_I4);
        if (desc->varkind == VAR_CONST && desc->lpvarValue != nullptr) {
            expect_number(report, where, "value type", V_VT(desc->lpvarValue), VT_I4);
            if (V_VT(desc->lpvarValue) == VT_I4) {
                expect_number(report, where, "value", V_I4(desc->lpvarValue), constant.value);
            }
        }
        const MEMBERID memid = desc->memid;
        info->ReleaseVarDesc(desc);
        Bstr name;
        if (succeeded(report, where, "GetDocumentation",
                      info->GetDocumentation(memid, &name.text, nullptr, nullptr, nullptr))) {
            expect_text(report, where, "name", name.value(), wide(constant.name));
        }
    }
}

void check_library(Report& report, ITypeLib& library) {
    const std::string where = "library";
    TLIBATTR* attr = nullptr;
    if (succeeded(report, where, "GetLibAttr", library.GetLibAttr(&attr))) {
        if (attr->guid != kLibraryId) report.fail(where, "LIBID differs");
        expect_number(report, where, "major version", attr->wMajorVerNum, kVersionMajor);
        expect_number(report, where, "minor version", attr->wMinorVerNum, kVersionMinor);
        expect_number(report, where, "lcid", static_cast<long>(attr->lcid),
                      static_cast<long>(kLcid));
        expect_number(report, where, "syskind", attr->syskind,
                      sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
        library.ReleaseTLibAttr(attr);
    }
    Bstr name;
    Bstr help;
    if (succeeded(report, where, "GetDocumentation",
                  library.GetDocumentation(-1, &name.text, &help.text, nullptr, nullptr))) {
        expect_text(report, where, "name", name.value(), wide(api::kTypeLibraryName));
        expect_text(report, where, "help string", help.value(), kLibraryHelp);
    }
}

int run(const char* dll_path) {
    std::wstring path(MAX_PATH * 4, L'\0');
    const int length =
        MultiByteToWideChar(CP_ACP, 0, dll_path, -1, path.data(), static_cast<int>(path.size()));
    path.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);

    Report report;
    ComRef<ITypeLib> library;
    // REGKIND_NONE: reading the library must not register it.
    if (!succeeded(report, dll_path, "LoadTypeLibEx",
                   LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()))) {
        return 1;
    }
    const HMODULE dll = LoadLibraryW(path.c_str());
    if (dll == nullptr) report.fail(dll_path, "LoadLibrary failed; exports not checked");

    check_library(report, *library.get());
    std::set<std::wstring> module_names;
    UINT index = 0;
    int functions = 0;
    const auto check_groups = [&](bool extensions) {
        for (const api::Group& group : api::kGroups) {
            if (group.extension != extensions) continue;
            if (!module_names.insert(module_name(group.name)).second) {
                report.fail(group.name, "module name used twice");
            }
            check_group(report, *library.get(), index++, group, dll);
            functions += group.function_count;
        }
    };
    check_groups(false);
    check_constants(report, *library.get(), index++);
    check_groups(true);
    expect_number(report, "library", "module count", static_cast<long>(library->GetTypeInfoCount()),
                  static_cast<long>(index));
    if (dll != nullptr) FreeLibrary(dll);

    if (report.failures() != 0) {
        std::printf("type library: %d difference(s)\n", report.failures());
        return 1;
    }
    std::printf("type library: %u modules, %d functions, %d constants as described\n", index,
                functions, api::kConstantsCount);
    return 0;
}

}  // namespace
}  // namespace tovrin::typelib

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: type_library_test PATH/tovrin.dll\n");
        return 2;
    }
    return tovrin::typelib::run(argv[1]);
}
