/*
 * Plays a serial port whose results are decoded from the front of the attached input, while the
 * shared clock is moved by hand. Calls that can fail take a control byte through take_control,
 * except read, whose byte is a chunk length or an outcome. A time-out moves the clock to the
 * caller's deadline before it is returned, so code that checks the time sees the deadline as
 * passed.
 */
#include "serial/fuzz_port_backend.h"

#include "tovrin.h"

namespace tovrin::fuzz {

namespace {
constexpr unsigned kFails = 1;
constexpr unsigned kFailsOtherwise = 2;
constexpr std::uint8_t kReadTimesOut = 0x00;
constexpr std::uint8_t kReadHangsUp = 0xFF;
}  // namespace

bool FuzzPortBackend::take_control(unsigned& control) {
    clock_.advance(kCallTime);
    std::uint8_t byte = 0;
    if (input_ == nullptr || !input_->take_front(byte)) return false;
    // Only the low four bits count: 0x01 and 0x11 both give 1.
    control = byte % 16u;
    return true;
}

int FuzzPortBackend::fallible(int failure_code) {
    unsigned control = 0;
    if (!take_control(control)) return failure_code;
    // Control 2 is a success here; only open and write give it a meaning of its own.
    return control == kFails ? failure_code : 0;
}

int FuzzPortBackend::open(const char*, int, serial::PortHandle& handle) {
    unsigned control = 0;
    if (!take_control(control) || control == kFails) return TOVRIN_COM_ERR_OPEN;
    if (control == kFailsOtherwise) return TOVRIN_COM_ERR_CONFIG;
    handle = next_handle_++;
    return 0;
}

int FuzzPortBackend::configure(serial::PortHandle, int) {
    return fallible(TOVRIN_COM_ERR_CONFIG);
}

void FuzzPortBackend::close(serial::PortHandle) {}

int FuzzPortBackend::set_timeout(serial::PortHandle, double) {
    return fallible(TOVRIN_COM_ERR_CONFIG);
}

int FuzzPortBackend::write(serial::PortHandle, const unsigned char*, std::size_t count,
                           serial::Deadline deadline, std::size_t& written) {
    written = 0;
    unsigned control = 0;
    if (!take_control(control)) {
        clock_.advance_to(deadline);
        return TOVRIN_COM_ERR_TIMEOUT;
    }
    if (control == kFails) {
        // Half is rounded down: of 7 bytes, 3 are reported as written.
        written = count / 2;
        clock_.advance_to(deadline);
        return TOVRIN_COM_ERR_TIMEOUT;
    }
    if (control == kFailsOtherwise) return TOVRIN_COM_ERR_WRITE;
    written = count;
    return 0;
}

int FuzzPortBackend::read(serial::PortHandle, unsigned char* buffer, std::size_t capacity,
                          serial::Deadline deadline, std::size_t& received) {
    clock_.advance(kCallTime);
    received = 0;
    std::uint8_t chunk = kReadTimesOut;
    // On a spent input chunk keeps its initial value, which leads to the time-out below.
    if (input_ != nullptr) input_->take_front(chunk);
    if (chunk == kReadHangsUp) return TOVRIN_COM_ERR_READ;
    if (chunk != kReadTimesOut) {
        // A chunk cut by capacity is not remembered. With r = 10 and capacity 4, four bytes are
        // taken and the next read takes the fifth as its own r.
        received = input_->take_front(buffer, chunk < capacity ? chunk : capacity);
    }
    if (received > 0) return 0;
    clock_.advance_to(deadline);
    return TOVRIN_COM_ERR_TIMEOUT;
}

int FuzzPortBackend::flush_input(serial::PortHandle) {
    return fallible(TOVRIN_COM_ERR_READ);
}

void FuzzPortBackend::sleep(double seconds) {
    clock_.advance_seconds(seconds);
}

}  // namespace tovrin::fuzz
