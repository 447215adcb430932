// The GpibBus over the NI-488.2 library of whichever operating system: load
// on first use through the system's backend, then pass every call to the
// library. Without a library every call fails with ERR and iberr reads EDVR,
// so that the layers above see what they would see from a library whose
// board is missing, and an open reports 220.
#include <charconv>
#include <cstring>

#include "gpib/gpib_library.h"

namespace tovrin::gpib {

namespace {

const GpibLibraryCalls* calls = nullptr;
char failure[kMaxLoadFailure + 1] = {};

bool ensure_loaded() {
    if (calls != nullptr) return true;
    failure[0] = '\0';
    calls = gpib_library_load(configured_gpib_library_path(), failure, sizeof failure);
    if (calls != nullptr) failure[0] = '\0';
    return calls != nullptr;
}

// Each call goes to the library's function, once the library is loaded.
// The two reports never load: without a library the last call failed for
// want of one.
class LoadedLibrary final : public GpibBus {
public:
#define TOVRIN_GPIB_FORWARD_OPERATION(type, name, symbol, params, args, unloaded) \
    type name params override {                                                   \
        return ensure_loaded() ? calls->name args : (unloaded);                   \
    }
#define TOVRIN_GPIB_FORWARD_REPORT(type, name, symbol, unloaded) \
    type name() override {                                       \
        return calls != nullptr ? calls->name() : (unloaded);    \
    }
    TOVRIN_GPIB_OPERATIONS(TOVRIN_GPIB_FORWARD_OPERATION)
    TOVRIN_GPIB_REPORTS(TOVRIN_GPIB_FORWARD_REPORT)
#undef TOVRIN_GPIB_FORWARD_OPERATION
#undef TOVRIN_GPIB_FORWARD_REPORT
};

LoadedLibrary loaded_library;

}  // namespace

GpibBus& loaded_gpib_library() {
    return loaded_library;
}

void unload_gpib_library() {
    calls = nullptr;
    failure[0] = '\0';
    gpib_library_unload();
}

const char* gpib_library_failure() {
    return failure;
}

void append_load_failure(char* why, std::size_t why_size, const char* text) {
    if (why == nullptr || why_size == 0 || text == nullptr) return;
    std::size_t used = strnlen(why, why_size - 1);
    std::size_t length = strnlen(text, why_size - 1 - used);
    std::memcpy(why + used, text, length);
    why[used + length] = '\0';
}

void append_load_failure(char* why, std::size_t why_size, unsigned long number) {
    char digits[24] = {};
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits - 1, number);
    *result.ptr = '\0';
    append_load_failure(why, why_size, digits);
}

}  // namespace tovrin::gpib
