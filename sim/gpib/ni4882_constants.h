// NI-488.2 values as NI defines them: status word bits, error codes,
// end-of-string mode bits and time-out codes.
#pragma once

namespace tovrin::sim {

// ibsta
inline constexpr int kErr = 0x8000;
inline constexpr int kTimo = 0x4000;
inline constexpr int kEnd = 0x2000;
inline constexpr int kRqs = 0x0800;
inline constexpr int kCmpl = 0x0100;

// iberr
inline constexpr int kEdvr = 0;
inline constexpr int kEcic = 1;
inline constexpr int kEnol = 2;
inline constexpr int kEadr = 3;
inline constexpr int kEarg = 4;
inline constexpr int kEsac = 5;
inline constexpr int kEabo = 6;
inline constexpr int kEneb = 7;
inline constexpr int kEdma = 8;
inline constexpr int kEoip = 10;
inline constexpr int kEcap = 11;
inline constexpr int kEfso = 12;
inline constexpr int kEbus = 14;
inline constexpr int kEstb = 15;
inline constexpr int kEsrq = 16;
inline constexpr int kEtab = 20;

// End-of-string mode: the low byte is the EOS byte.
inline constexpr int kReos = 0x0400;  // end a read on the EOS byte
inline constexpr int kXeos = 0x0800;  // send END with the EOS byte on writes
inline constexpr int kBin = 0x1000;   // compare all eight bits (else seven)
inline constexpr int kEosModeBits = kReos | kXeos | kBin | 0xFF;

inline constexpr int kMaxPrimaryAddress = 30;
inline constexpr int kMeterCount = kMaxPrimaryAddress + 1;

}  // namespace tovrin::sim
