#include "functions/single_command.h"

#include "exchange/command_io.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"

namespace tovrin::functions {

int send_single_command(int instrumentID, const char* command) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return core::state.driver_status;
    if (comm::send_command(instrumentID, command) != 0) return core::state.driver_status;
    return 0;
}

}  // namespace tovrin::functions
