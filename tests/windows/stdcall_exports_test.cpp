// x86 only: every export of tovrin.dll is __stdcall, as VB and LabVIEW call
// it. The callee of a __stdcall function removes its arguments from the
// stack; a cdecl export would leave the stack pointer off by their size, which
// those callers do not repair. Each export is called through GetProcAddress
// with its real argument size and an invalid first argument, so that it
// returns at its first check without touching the bus or the pointers.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tovrin_api_table.h"

#if !defined(__i386__)
#error "the stack-pointer check is for x86"
#endif

// Pushes count 32-bit words (words[0] first in the argument list), calls
// function, stores its result, and returns how far the stack pointer moved
// across the call: 0 when the callee removed its arguments.
extern "C" int __cdecl tovrin_test_call_words(void* function, const std::uint32_t* words, int count,
                                              int* result);

asm(R"(
    .text
    .globl _tovrin_test_call_words
_tovrin_test_call_words:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    movl %esp, %edi
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  call *8(%ebp)
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    movl %esp, %eax
    subl %edi, %eax
    movl %edi, %esp
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

namespace tovrin::testing {
namespace {

using api::ParamType;

// Room for any output; never written, since the first check fails, except
// by the exports for which -1 is a valid first argument (below).
char scratch[4096];
// tovrin_error_message: every int is a status to explain, the text of -1
// goes into scratch. tovrin_thread_interface: -1 puts the thread back under
// the process's bus.
const std::string kUncheckedFirstArgument[] = {"tovrin_error_message", "tovrin_thread_interface"};

bool first_argument_checked(const api::Function& function) {
    for (const std::string& name : kUncheckedFirstArgument) {
        if (name == function.name) return false;
    }
    return true;
}
const char kEmptyText[] = "";

std::uint32_t address_word(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// The argument words of function: an invalid first argument (-1 for a
// number; the empty text for tovrin_platform_gpib_library, which only names
// the default library again), doubles as two words of 0.0, pointers to
// scratch.
std::vector<std::uint32_t> arguments_of(const api::Function& function) {
    std::vector<std::uint32_t> words;
    for (int i = 0; i < function.param_count; ++i) {
        const api::Param& param = api::kParams[function.first_param + i];
        bool first = i == 0;
        switch (param.type) {
            case ParamType::kInt:
                words.push_back(first ? 0xFFFFFFFFu : 0u);
                break;
            case ParamType::kDouble:
                words.push_back(0u);
                words.push_back(0u);
                break;
            case ParamType::kText:
                words.push_back(address_word(kEmptyText));
                break;
            default:
                words.push_back(address_word(scratch));
                break;
        }
    }
    return words;
}

TEST(StdcallExports, EveryExportRemovesItsOwnArguments) {
    HMODULE library = LoadLibraryA("tovrin.dll");
    ASSERT_NE(library, nullptr);
    for (const api::Function& function : api::kFunctions) {
        SCOPED_TRACE(function.name);
        void* entry = reinterpret_cast<void*>(GetProcAddress(library, function.name));
        ASSERT_NE(entry, nullptr);
        std::vector<std::uint32_t> words = arguments_of(function);
        ASSERT_EQ(static_cast<int>(words.size()) * 4, function.x86_arg_bytes);
        int result = 0;
        int moved =
            tovrin_test_call_words(entry, words.data(), static_cast<int>(words.size()), &result);
        EXPECT_EQ(moved, 0) << "a cdecl export leaves " << -moved << " bytes behind";
        if (!first_argument_checked(function)) {
            EXPECT_EQ(result, 0);
        } else if (api::kParams[function.first_param].type == ParamType::kInt) {
            EXPECT_NE(result, 0) << "the first check did not refuse the argument";
        }
    }
    FreeLibrary(library);
}

// The decorated alias name@N, for callers that link by it, is the same
// entry as the plain name.
TEST(StdcallExports, TheDecoratedAliasesNameTheSameEntries) {
    HMODULE library = LoadLibraryA("tovrin.dll");
    ASSERT_NE(library, nullptr);
    for (const api::Function& function : api::kFunctions) {
        std::string decorated =
            std::string(function.name) + "@" + std::to_string(function.x86_arg_bytes);
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, decorated.c_str())),
                  reinterpret_cast<void*>(GetProcAddress(library, function.name)))
            << decorated;
    }
    FreeLibrary(library);
}

}  // namespace
}  // namespace tovrin::testing
