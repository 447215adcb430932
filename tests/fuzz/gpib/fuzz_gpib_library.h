// The fuzzing NI-488.2 library (libtovrin_fuzz_gpib.so): the thirteen
// functions the driver's loader resolves, with linux-gpib's signatures, each
// answering from the front of a fuzz input. The harness opens the library
// itself to reach the control function below, and keeps it open, so that the
// driver's dlopen by the same path gets the same copy.
//
// Every call but ibdev first takes one control byte:
//   0x80 ERR: the call fails; one byte follows, iberr (a signed byte)
//   0x40 TIMO, 0x20 END, 0x10 RQS: those ibsta bits
//   0x08 two bytes follow (little endian), ORed into ibsta as they are
//   0x04 eight bytes follow: ibcntl (little endian, signed), whatever the
//        call moved
//   0x02 the device forgets the unread rest of its answer first
//   0x01 CMPL is left out of ibsta
// and then:
//   ibdev    one byte d instead: descriptor d % 32 + 1 below 0xF0, else
//            d - 0xF8 (-8..7: failures, 0, small descriptors)
//   ibrd     when no answer is pending: a length byte and that many bytes,
//            the device's answer; the read delivers up to its count of it
//   ibrsp    unless ERR: the status byte
// ibcntl is what the call moved unless 0x04 gave it; ibclr forgets the
// answer too. Once the input is spent every call fails with ERR TIMO and
// iberr EABO (ibdev with -1), so every loop of the driver ends.
//
// The library keeps the time its calls took: a call with TIMO in its ibsta
// waited for the time-out last set (ibdev's or ibtmo's code, T10s when the
// code is none of NI-488.2's), any other call a millisecond.
#pragma once

#include "support/fuzz_input.h"

extern "C" {

// Points the library at the input of the next run (nullptr: spent) and
// forgets the previous run's answer, iberr, ibcntl, time-out and time.
using TovrinFuzzGpibAttach = void (*)(tovrin::fuzz::FuzzInput* input);
inline constexpr const char kTovrinFuzzGpibAttach[] = "tovrin_fuzz_gpib_attach";

// The time the calls took since the last attach, in milliseconds.
using TovrinFuzzGpibElapsed = long long (*)();
inline constexpr const char kTovrinFuzzGpibElapsed[] = "tovrin_fuzz_gpib_elapsed_ms";
}
