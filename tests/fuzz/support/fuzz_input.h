// One fuzz input read from both ends. The front is the instrument's side
// (what the bus or the port delivers, in order); the back is the harness's
// side (which call comes next, which answer the meter picks). Each end takes
// bytes until the two meet; then the input is spent and every take fails.
//
// Header-only: the fuzzing NI-488.2 library reads the same input through
// its own copy of these inline functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tovrin::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), front_(0), back_(size) {}

    bool spent() const { return front_ == back_; }
    std::size_t remaining() const { return back_ - front_; }

    bool take_front(std::uint8_t& byte) {
        if (spent()) return false;
        byte = data_[front_++];
        return true;
    }

    // The next byte from the front, or fallback once the input is spent.
    std::uint8_t front_byte(std::uint8_t fallback = 0) {
        std::uint8_t byte = fallback;
        take_front(byte);
        return byte;
    }

    // Copies up to count bytes from the front; returns how many there were.
    std::size_t take_front(std::uint8_t* out, std::size_t count) {
        std::size_t taken = count < remaining() ? count : remaining();
        std::memcpy(out, data_ + front_, taken);
        front_ += taken;
        return taken;
    }

    // A little-endian integer from the front; missing bytes read as 0.
    template <typename Integer>
    Integer front_integer() {
        std::uint64_t value = 0;
        for (std::size_t byte = 0; byte < sizeof(Integer); ++byte) {
            value |= static_cast<std::uint64_t>(front_byte()) << (8 * byte);
        }
        return static_cast<Integer>(value);
    }

    bool take_back(std::uint8_t& byte) {
        if (spent()) return false;
        byte = data_[--back_];
        return true;
    }

    std::uint8_t back_byte(std::uint8_t fallback = 0) {
        std::uint8_t byte = fallback;
        take_back(byte);
        return byte;
    }

private:
    const std::uint8_t* data_;
    std::size_t front_;
    std::size_t back_;
};

}  // namespace tovrin::fuzz
