// The per-thread results of the last NI-488.2 call (ibsta, iberr, ibcntl),
// and the one way every exported call ends: complete() for success,
// fail() for an error. Both store ibsta and return it.
#pragma once

namespace tovrin::sim {

struct CallStatus {
    int ibsta = 0;
    int iberr = 0;
    long ibcntl = 0;
};

CallStatus& this_thread_status();

// Success with status bits (CMPL added).
int complete(int bits);
// Success that reports a byte count.
int complete_transfer(int bits, long count);
// Success of a configuration call: iberr holds the previous setting.
int complete_with_previous(int previous);
// Failure with iberr code; extra bits (TIMO) beside ERR.
int fail(int iberr, int extra_bits = 0);
// A failed transfer: nothing moved.
int fail_transfer(int iberr, int extra_bits = 0);

}  // namespace tovrin::sim
