/*
 * Runs one fixed command inside the exported-call wrapper; a failed instrument check returns its
 * code before the command reaches the exchange layer.
 */
#include "functions/single_command.h"

#include "core/argument_checks.h"
#include "core/exported_call.h"
#include "exchange/command_io.h"

namespace tovrin::functions {

int send_single_command(const char* function, int instrumentID, const char* command) {
    return core::exported_call(function, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, command);
    });
}

}  // namespace tovrin::functions
