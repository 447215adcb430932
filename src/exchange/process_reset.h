// Puts all process state of the driver back to its value at load: the
// instrument table and buffers, the GPIB device table and library, the
// serial ports and their device names. Tests only; not exported.
#pragma once

namespace tovrin::exchange {

void reset_process_state();

}  // namespace tovrin::exchange
