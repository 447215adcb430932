// Output arguments as a caller would pass them: exactly the documented
// number of elements, followed here by a guard region filled with a
// pattern. A write past the documented size changes the guard, and the
// check aborts naming the function and the argument, so that libFuzzer keeps
// the input. AddressSanitizer catches what goes further.
#pragma once

#include <cstddef>
#include <memory>

namespace tovrin::fuzz {

// Reports a broken promise of function and aborts.
[[noreturn]] void report_fault(const char* function, const char* what);

class GuardedBytes {
public:
    // function and argument name the output in a report; both must outlive
    // the object (string literals).
    GuardedBytes(const char* function, const char* argument, std::size_t bytes, bool is_text);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    unsigned char* bytes() { return storage_.get(); }
    // Whether the function wrote into the documented part.
    bool written() const;
    // Aborts when the guard changed, or when a text output was written
    // without a terminating zero inside its documented size.
    void check() const;

private:
    const char* function_;
    const char* argument_;
    std::size_t size_;
    bool is_text_;
    std::unique_ptr<unsigned char[]> storage_;
};

// count elements of T, guarded.
template <typename T>
class Guarded {
public:
    Guarded(const char* function, const char* argument, std::size_t count = 1)
        : bytes_(function, argument, count * sizeof(T), false) {}
    T* get() { return reinterpret_cast<T*>(bytes_.bytes()); }
    bool written() const { return bytes_.written(); }

private:
    GuardedBytes bytes_;
};

// A text buffer of tovrin_MAX_CMD bytes (or size), guarded.
class GuardedText {
public:
    GuardedText(const char* function, const char* argument, std::size_t size = 150)
        : bytes_(function, argument, size, true) {}
    char* get() { return reinterpret_cast<char*>(bytes_.bytes()); }
    bool written() const { return bytes_.written(); }

private:
    GuardedBytes bytes_;
};

}  // namespace tovrin::fuzz
