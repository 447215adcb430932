// fuzz_exported_args: every exported function (the API description's table,
// extensions included) with arguments from the front of the input, on
// either bus (the last open decides), against an in-process meter that
// answers plausibly or with bytes from the back of the input
// (meter_answers.h). Each call: one byte picks the function (modulo the
// table), then its arguments follow (argument_values.h); calls follow until
// the input is spent.
#include <string>

#include "args/call_arguments.h"
#include "args/exported_calls.h"
#include "args/meter_answers.h"
#include "args/meter_gpib_bus.h"
#include "args/meter_serial_port.h"
#include "core/monotonic_clock.h"
#include "gpib/gpib_bus.h"
#include "instrument/process_reset.h"
#include "serial/serial_port_backend.h"
#include "support/call_trace.h"
#include "support/fuzz_clock.h"
#include "support/fuzz_input.h"
#include "tovrin_api_table.h"

namespace {

using namespace tovrin::fuzz;

FuzzClock fuzz_time;
MeterAnswers meter;
MeterGpibBus bus(meter, fuzz_time);
MeterSerialPort port(meter, fuzz_time);

// The meter sends at most a few records per plausible curve, and no more
// than the input's bytes in raw answers.
constexpr std::size_t kPlausibleRecords = 8;

// The driver's state as at load, the fakes' empty; the fakes free their
// memory, so that libFuzzer sees no run keep any.
void reset_all() {
    meter.attach(nullptr);
    tovrin::instrument::reset_process_state();
    bus.reset();
    port.reset();
    fuzz_time.reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    check_exported_calls();
    // In-process fakes on both buses: a fuzzed library path or device name
    // is stored by the driver but never opened.
    tovrin::gpib::set_gpib_bus(&bus);
    tovrin::serial::set_serial_backend(&port);
    tovrin::core::set_monotonic_clock(&fuzz_time);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    reset_all();
    meter.attach(&input);

    const std::size_t record_bound = size + kPlausibleRecords;
    std::uint8_t pick = 0;
    while (input.take_front(pick)) {
        const int index = pick % tovrin::api::kFunctionsCount;
        CallArguments arguments(input, tovrin::api::kFunctions[index], record_bound);
        const int status = exported_call(index)(arguments);
        if (tracing()) {
            trace("%s(%s) = %d", tovrin::api::kFunctions[index].name, arguments.describe().c_str(),
                  status);
        }
    }
    trace("-- input spent");
    reset_all();
    return 0;
}
