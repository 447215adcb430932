// fuzz_gpib_answers: the driver over GPIB through its real loader path
// (tovrin_platform_gpib_library, dlopen), against the fuzzing NI-488.2
// library, which answers every bus call from the front of the input
// (fuzz_gpib_library.h). The back of the input picks the calls, one byte
// each (session_operations.h), until the input is spent.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/monotonic_clock.h"
#include "gpib/fuzz_gpib_library.h"
#include "instrument/process_reset.h"
#include "support/call_trace.h"
#include "support/fuzz_input.h"
#include "support/guarded_output.h"
#include "support/ni_timeouts.h"
#include "support/session_operations.h"
#include "tovrin.h"

namespace {

using namespace tovrin::fuzz;

TovrinFuzzGpibAttach attach_input = nullptr;
TovrinFuzzGpibElapsed library_elapsed_ms = nullptr;

// The driver's clock runs on the time the library's calls took.
class LibraryClock final : public tovrin::core::MonotonicClock {
public:
    std::chrono::milliseconds now() override {
        return std::chrono::milliseconds(library_elapsed_ms());
    }
    // The library's time moves on with its calls only; a pause costs none.
    void sleep_for(std::chrono::milliseconds) override {}
};

LibraryClock library_clock;

constexpr int kAddresses[4] = {5, 0, 30, 31};

// The variant: bit 0 the reset, bits 1..2 the address.
void init_gpib(Session& session, unsigned variant) {
    const int address = kAddresses[variant >> 1];
    const int reset = static_cast<int>(variant & 1);
    GuardedText identity("tovrin_init_gpib", "instrumentIDString");
    Guarded<int> instrument("tovrin_init_gpib", "instrumentID");
    int status = tovrin_init_gpib(address, kTimeoutT10s, reset, identity.get(), instrument.get());
    trace("tovrin_init_gpib(%d, reset %d) = %d", address, reset, status);
    if (status != 0) {
        if (instrument.written())
            report_fault("tovrin_init_gpib", "instrumentID written on failure");
        return;
    }
    session.instrument = *instrument.get();
    if (session.instrument < 1 || session.instrument > tovrin_MAX_INSTR) {
        report_fault("tovrin_init_gpib", "instrumentID outside 1..10");
    }
}

void local_gpib(Session& session, unsigned) {
    trace("tovrin_local_gpib(%d) = %d", session.instrument, tovrin_local_gpib(session.instrument));
}

constexpr Operation kGpibOperations[] = {
    {"init_gpib", init_gpib},
    {"local_gpib", local_gpib},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Held open for the whole run: the driver's own dlopen and dlclose of
    // the same path then only count references.
    void* library = dlopen(TOVRIN_FUZZ_GPIB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) {
        attach_input =
            reinterpret_cast<TovrinFuzzGpibAttach>(dlsym(library, kTovrinFuzzGpibAttach));
        library_elapsed_ms =
            reinterpret_cast<TovrinFuzzGpibElapsed>(dlsym(library, kTovrinFuzzGpibElapsed));
    }
    if (attach_input == nullptr || library_elapsed_ms == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", TOVRIN_FUZZ_GPIB_LIBRARY, dlerror());
        std::abort();
    }
    tovrin::core::set_monotonic_clock(&library_clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tovrin::instrument::reset_process_state();
    FuzzInput input(data, size);
    attach_input(&input);
    if (tovrin_platform_gpib_library(TOVRIN_FUZZ_GPIB_LIBRARY) != 0) std::abort();

    Session session{.instrument = 1, .record_bound = size + 1};
    std::uint8_t choice = 0;
    while (input.take_back(choice)) {
        run_operation(choice, kGpibOperations, std::size(kGpibOperations), session);
    }
    trace("-- input spent");
    attach_input(nullptr);
    return 0;
}
