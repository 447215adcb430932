// The driver's table of open NI-488.2 device descriptors, each registered
// under an instrument prefix, so that all descriptors of a prefix can be
// closed together (for instance those a crashed earlier run of a test
// program left behind in the same process).
#pragma once

namespace tovrin::gpib {

inline constexpr const char* kInstrumentPrefix = "tovrin";

// Opens a descriptor on board 0 (primary address 0 until ibpad sets it,
// time-out T10s until ibtmo sets it, EOI on the last byte, no end-of-string
// mode) and registers it under prefix. Returns the descriptor, or 0 or less
// when none could be opened or the table is full.
int gpib_open_device(const char* prefix);

// Takes a descriptor offline (ibonl 0) and forgets its registration.
void gpib_close_device(int descriptor);

// Closes every descriptor registered under prefix.
void gpib_close_all_devices(const char* prefix);

// How many descriptors are registered, of any prefix.
int gpib_registered_device_count();

// Forgets every registration without a bus call. Tests only.
void reset_gpib_device_table();

}  // namespace tovrin::gpib
