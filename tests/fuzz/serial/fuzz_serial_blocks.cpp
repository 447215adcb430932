// fuzz_serial_blocks: the driver over RS-232, the port layer, the block
// protocol's reader and exchange and the serial cooling read-out, against a
// port backend that takes every byte, chunk, time-out and hang-up from the
// front of the input (fuzz_port_backend.h). The back of the input picks the
// calls, one byte each (session_operations.h), until the input is spent.
#include <iterator>

#include "core/monotonic_clock.h"
#include "instrument/process_reset.h"
#include "serial/fuzz_port_backend.h"
#include "serial/serial_port_backend.h"
#include "support/call_trace.h"
#include "support/fuzz_clock.h"
#include "support/fuzz_input.h"
#include "support/guarded_output.h"
#include "support/session_operations.h"
#include "tovrin.h"

namespace {

using namespace tovrin::fuzz;

FuzzClock fuzz_time;
FuzzPortBackend port(fuzz_time);

constexpr double kTimeouts[2] = {1.0, 0.0};

// The variant: bit 0 the block check, bit 1 the reset, bit 2 a second user
// address (another slot on the same line) with a time-out of 0.
void init_serial(Session& session, unsigned variant) {
    const int block_check = static_cast<int>(variant & 1);
    const int reset = static_cast<int>((variant >> 1) & 1);
    const int user_address = static_cast<int>(variant >> 2);
    GuardedText identity("tovrin_init_serial", "instrumentIDString");
    Guarded<int> instrument("tovrin_init_serial", "instrumentID");
    int status = tovrin_init_serial(1, 9600, kTimeouts[user_address], block_check, 0, user_address,
                                    identity.get(), reset, instrument.get());
    trace("tovrin_init_serial(block check %d, reset %d, user %d) = %d", block_check, reset,
          user_address, status);
    if (status != 0) {
        if (instrument.written()) {
            report_fault("tovrin_init_serial", "instrumentID written on failure");
        }
        return;
    }
    session.instrument = *instrument.get();
    if (session.instrument < 1 || session.instrument > tovrin_MAX_INSTR) {
        report_fault("tovrin_init_serial", "instrumentID outside 1..10");
    }
}

constexpr Operation kSerialOperations[] = {
    {"init_serial", init_serial},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tovrin::serial::set_serial_backend(&port);
    tovrin::core::set_monotonic_clock(&fuzz_time);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // Closes what the previous input left open, through the backend.
    port.attach(nullptr);
    tovrin::instrument::reset_process_state();
    fuzz_time.reset();
    port.attach(&input);

    Session session{.instrument = 1, .record_bound = size + 1};
    std::uint8_t choice = 0;
    while (input.take_back(choice)) {
        run_operation(choice, kSerialOperations, std::size(kSerialOperations), session);
    }
    trace("-- input spent");
    port.attach(nullptr);
    return 0;
}
