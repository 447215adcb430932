// What this process holds: open descriptors and memory, for the soak
// tests' check that repeated opening and closing leaves nothing behind.
#pragma once

namespace tovrin::soak {

struct ProcessUsage {
    int descriptors;      // entries of /proc/self/fd
    long heap_bytes;      // allocated through malloc and not freed (mallinfo2)
    long resident_bytes;  // resident set (/proc/self/statm)
};

ProcessUsage process_usage();

// AddressSanitizer keeps freed memory in quarantine and allocates behind
// malloc's back: under it heap and resident figures say nothing about leaks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryFiguresMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryFiguresMeaningful = false;
#else
inline constexpr bool kMemoryFiguresMeaningful = true;
#endif
#else
inline constexpr bool kMemoryFiguresMeaningful = true;
#endif

}  // namespace tovrin::soak
