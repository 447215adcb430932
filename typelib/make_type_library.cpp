// Writes the TOVRIN type library from the API description, with the
// type-library creation API of oleaut32:
//
//   make_type_library win32|win64 OUTPUT.tlb
//
// Modules in this order: one per function group (the ten of the interface),
// DLLConstants with the public constants, then the extensions' group.
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "com_ref.h"
#include "msft_dll_entries.h"
#include "tovrin_api_table.h"
#include "type_library_layout.h"

namespace tovrin::typelib {
namespace {

void check(HRESULT result, const std::string& what) {
    if (SUCCEEDED(result)) return;
    char code[16];
    const auto end =
        std::to_chars(code, code + sizeof code, static_cast<unsigned long>(result), 16);
    throw std::runtime_error(what + " failed (0x" + std::string(code, end.ptr) + ")");
}

std::wstring wide(const char* text) {
    std::wstring out;
    if (!widen_ascii(text, out)) throw std::runtime_error(std::string("not ASCII: ") + text);
    return out;
}

// How each parameter kind is typed; its direction comes from the description.
struct ParamShape {
    api::ParamType type;
    VARTYPE vt;
    VARTYPE pointee;  // for VT_PTR
};

constexpr ParamShape kParamShapes[] = {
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

// Fixed in the description, so that a caller's reference to the library
// survives every rebuild.
GUID library_id() {
    const api::Guid& id = api::kTypeLibraryId;
    GUID guid{};
    guid.Data1 = id.data1;
    guid.Data2 = id.data2;
    guid.Data3 = id.data3;
    for (int i = 0; i < 8; ++i) guid.Data4[i] = id.data4[i];
    return guid;
}

const ParamShape& shape_of(api::ParamType type) {
    for (const ParamShape& shape : kParamShapes) {
        if (shape.type == type) return shape;
    }
    throw std::runtime_error("parameter kind without a type");
}

class LibraryWriter {
public:
    LibraryWriter(SYSKIND syskind, const std::string& path) : path_(path) {
        std::wstring wide_path(path.size() + 1, L'\0');
        const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide_path.data(),
                                               static_cast<int>(wide_path.size()));
        if (length == 0) throw std::runtime_error("unusable output path " + path);
        check(CreateTypeLib2(syskind, wide_path.c_str(), library_.put()), "CreateTypeLib2");
        std::wstring name = wide(api::kTypeLibraryName);
        std::wstring help = wide(api::kTypeLibraryHelp);
        check(library_->SetName(name.data()), "SetName");
        check(library_->SetGuid(library_id()), "SetGuid");
        check(library_->SetVersion(static_cast<WORD>(api::kTypeLibraryVersionMajor),
                                   static_cast<WORD>(api::kTypeLibraryVersionMinor)),
              "SetVersion");
        check(library_->SetLcid(kLcid), "SetLcid");
        check(library_->SetDocString(help.data()), "SetDocString");
    }

    void add_group(const api::Group& group) {
        std::wstring name = module_name(group.name);
        ComRef<ICreateTypeInfo> module = create_module(name, wide(group.help));
        ModuleEntries entries{
            .type_info_index = modules_, .dll_name = api::kDllName, .entries = {}};
        bool entries_refused = false;
        for (int i = 0; i < group.function_count; ++i) {
            const api::Function& function = api::kFunctions[group.first_function + i];
            entries_refused |= !add_function(*module.get(), static_cast<UINT>(i), function);
            entries.entries.emplace_back(function.name);
            ++functions_;
        }
        check(module->LayOut(), "LayOut " + std::string(group.name));
        if (entries_refused) refused_entries_.push_back(entries);
        ++modules_;
    }

    void add_constants() {
        ComRef<ICreateTypeInfo> module =
            create_module(wide(api::kConstantsModule), wide(api::kConstantsHelp));
        for (int i = 0; i < api::kConstantsCount; ++i) {
            const api::Constant& constant = api::kConstants[i];
            VARIANT value;
            VariantInit(&value);
            V_VT(&value) = VT_I4;
            V_I4(&value) = constant.value;
            VARDESC desc{};
            desc.memid = kFirstConstantId + i;
            desc.lpvarValue = &value;
            desc.elemdescVar.tdesc.vt = VT_I4;
            desc.varkind = VAR_CONST;
            const auto index = static_cast<UINT>(i);
            check(module->AddVarDesc(index, &desc), std::string("AddVarDesc ") + constant.name);
            std::wstring name = wide(constant.name);
            check(module->SetVarName(index, name.data()),
                  std::string("SetVarName ") + constant.name);
        }
        check(module->LayOut(), "LayOut constants");
        ++modules_;
    }

    void save() {
        check(library_->SaveAllChanges(), "SaveAllChanges");
        if (!refused_entries_.empty()) add_refused_entries();
    }

    std::string summary() const {
        return std::to_string(modules_) + " modules, " + std::to_string(functions_) +
               " functions, " + std::to_string(api::kConstantsCount) + " constants" +
               (refused_entries_.empty() ? "" : "; DLL entries added to the saved file");
    }

private:
    ComRef<ICreateTypeInfo> create_module(std::wstring name, std::wstring help) {
        ComRef<ICreateTypeInfo> module;
        check(library_->CreateTypeInfo(name.data(), TKIND_MODULE, module.put()), "CreateTypeInfo");
        check(module->SetDocString(help.data()), "SetDocString");
        return module;
    }

    // False when the creation API refuses to define the DLL entry.
    bool add_function(ICreateTypeInfo& module, UINT index, const api::Function& function) {
        const std::string what = std::string(" ") + function.name;
        std::vector<ELEMDESC> params(static_cast<std::size_t>(function.param_count));
        std::vector<TYPEDESC> pointees(params.size());
        std::vector<std::wstring> names{wide(function.name)};
        for (std::size_t i = 0; i < params.size(); ++i) {
            const api::Param& param = api::kParams[function.first_param + static_cast<int>(i)];
            const ParamShape& shape = shape_of(param.type);
            params[i].tdesc.vt = shape.vt;
            if (shape.vt == VT_PTR) {
                pointees[i].vt = shape.pointee;
                params[i].tdesc.lptdesc = &pointees[i];
            }
            params[i].paramdesc.wParamFlags =
                param.direction == api::Direction::kIn ? PARAMFLAG_FIN : PARAMFLAG_FOUT;
            names.push_back(wide(param.name));
        }
        FUNCDESC desc{};
        desc.memid = kFirstFunctionId + static_cast<MEMBERID>(index);
        desc.lprgelemdescParam = params.data();
        desc.funckind = FUNC_STATIC;
        desc.invkind = INVOKE_FUNC;
        desc.callconv = CC_STDCALL;
        desc.cParams = static_cast<SHORT>(params.size());
        desc.elemdescFunc.tdesc.vt = VT_I4;
        check(module.AddFuncDesc(index, &desc), "AddFuncDesc" + what);

        // Names only after the description: they are checked against its count.
        std::vector<LPOLESTR> name_pointers;
        for (std::wstring& name : names) name_pointers.push_back(name.data());
        check(module.SetFuncAndParamNames(index, name_pointers.data(),
                                          static_cast<UINT>(name_pointers.size())),
              "SetFuncAndParamNames" + what);
        std::wstring help = wide(function.help);
        check(module.SetFuncDocString(index, help.data()), "SetFuncDocString" + what);

        std::wstring dll = wide(api::kDllName);
        const HRESULT entry = module.DefineFuncAsDllEntry(index, dll.data(), names[0].data());
        if (entry == E_NOTIMPL) return false;
        check(entry, "DefineFuncAsDllEntry" + what);
        return true;
    }

    // Wine's oleaut32 refuses DefineFuncAsDllEntry and saves the modules
    // without entries; without them a caller binding through the library
    // finds nothing to call, so they go into the saved file.
    void add_refused_entries() {
        std::vector<unsigned char> file;
        {
            std::ifstream in(path_, std::ios::binary);
            file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path_);
        }
        if (const std::string error = add_dll_entries(file, refused_entries_); !error.empty()) {
            throw std::runtime_error("adding the DLL entries: " + error);
        }
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
        if (!out) throw std::runtime_error("cannot write " + path_);
    }

    std::string path_;
    ComRef<ICreateTypeLib2> library_;
    int modules_ = 0;
    int functions_ = 0;
    std::vector<ModuleEntries> refused_entries_;
};

void write_library(SYSKIND syskind, const std::string& path) {
    LibraryWriter writer(syskind, path);
    for (const api::Group& group : api::kGroups) {
        if (!group.extension) writer.add_group(group);
    }
    writer.add_constants();
    for (const api::Group& group : api::kGroups) {
        if (group.extension) writer.add_group(group);
    }
    writer.save();
    std::printf("make_type_library: %s: %s\n", path.c_str(), writer.summary().c_str());
}

}  // namespace
}  // namespace tovrin::typelib

int main(int argc, char** argv) {
    const std::string syskind = argc == 3 ? argv[1] : "";
    if (syskind != "win32" && syskind != "win64") {
        std::fprintf(stderr, "usage: make_type_library win32|win64 OUTPUT.tlb\n");
        return 2;
    }
    try {
        tovrin::typelib::write_library(syskind == "win64" ? SYS_WIN64 : SYS_WIN32, argv[2]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_type_library: %s\n", failure.what());
        return 1;
    }
    return 0;
}
