/*
 * Allocates each output with a guard behind it, fills both with one pattern and judges a call by
 * which bytes differ afterwards. The destructor runs the check, so a harness need not ask for it.
 * A fault prints one line to stderr and aborts.
 */
#include "support/guarded_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tovrin::fuzz {

namespace {

constexpr std::size_t kGuardBytes = 64;
// Also fills the documented part, so that "written" can be told.
constexpr unsigned char kPattern = 0xA5;

[[noreturn]] void report(const char* function, const char* argument, const char* what,
                         std::size_t size, std::size_t offset) {
    std::fprintf(stderr, "\n==tovrin fuzz== %s: argument %s (%zu bytes): %s at byte %zu\n",
                 function, argument, size, what, offset);
    std::abort();
}

}  // namespace

void report_fault(const char* function, const char* what) {
    std::fprintf(stderr, "\n==tovrin fuzz== %s: %s\n", function, what);
    std::abort();
}

GuardedBytes::GuardedBytes(const char* function, const char* argument, std::size_t bytes,
                           bool is_text)
    : function_(function),
      argument_(argument),
      size_(bytes),
      is_text_(is_text),
      storage_(new unsigned char[bytes + kGuardBytes]) {
    std::memset(storage_.get(), kPattern, bytes + kGuardBytes);
}

GuardedBytes::~GuardedBytes() {
    check();
}

bool GuardedBytes::written() const {
    // An output that received only pattern bytes, such as an int of 0xA5A5A5A5, counts as not
    // written.
    for (std::size_t offset = 0; offset < size_; ++offset) {
        if (storage_[offset] != kPattern) return true;
    }
    return false;
}

void GuardedBytes::check() const {
    // For a 4-byte output this scans offsets 4 to 67 and reports the first changed one.
    for (std::size_t offset = size_; offset < size_ + kGuardBytes; ++offset) {
        if (storage_[offset] != kPattern) {
            report(function_, argument_, "written past its end", size_, offset);
        }
    }
    // written() has to be asked first: an untouched buffer holds no zero either, and is no fault.
    if (is_text_ && written() && std::memchr(storage_.get(), '\0', size_) == nullptr) {
        report(function_, argument_, "text written without a terminating zero", size_, size_);
    }
}

}  // namespace tovrin::fuzz
