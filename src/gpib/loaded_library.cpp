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

class LoadedLibrary final : public GpibBus {
public:
    int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) override {
        return ensure_loaded() ? calls->ibdev(board, pad, sad, tmo, send_eoi, eos) : -1;
    }
    int ibonl(int ud, int online) override {
        return ensure_loaded() ? calls->ibonl(ud, online) : kIbstaErr;
    }
    int ibpad(int ud, int pad) override {
        return ensure_loaded() ? calls->ibpad(ud, pad) : kIbstaErr;
    }
    int ibtmo(int ud, int tmo) override {
        return ensure_loaded() ? calls->ibtmo(ud, tmo) : kIbstaErr;
    }
    int ibclr(int ud) override { return ensure_loaded() ? calls->ibclr(ud) : kIbstaErr; }
    int ibeos(int ud, int eos) override {
        return ensure_loaded() ? calls->ibeos(ud, eos) : kIbstaErr;
    }
    int ibwrt(int ud, const void* data, long count) override {
        return ensure_loaded() ? calls->ibwrt(ud, data, count) : kIbstaErr;
    }
    int ibrd(int ud, void* buffer, long count) override {
        return ensure_loaded() ? calls->ibrd(ud, buffer, count) : kIbstaErr;
    }
    int ibloc(int ud) override { return ensure_loaded() ? calls->ibloc(ud) : kIbstaErr; }
    int ibwait(int ud, int mask) override {
        return ensure_loaded() ? calls->ibwait(ud, mask) : kIbstaErr;
    }
    int ibrsp(int ud, char* status_byte) override {
        return ensure_loaded() ? calls->ibrsp(ud, status_byte) : kIbstaErr;
    }
    // These two report on the last call and so never load: without a
    // library that call failed for want of one.
    int iberr() override { return calls != nullptr ? calls->iberr() : kEdvr; }
    long ibcntl() override { return calls != nullptr ? calls->ibcntl() : 0; }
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
