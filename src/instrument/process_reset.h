// Puts all process state of the driver back to its value at load: what the
// layers share, the waiting reads, the failure details and the trace, and
// each bus's own state (slots, library, device table, ports). Tests only;
// not exported.
#pragma once

namespace tovrin::instrument {

void reset_process_state();

}  // namespace tovrin::instrument
