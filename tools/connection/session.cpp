/*
 * Opens one instrument through the driver, over RS-232 when the serial port number is above 0 and
 * over GPIB otherwise, and closes it when the object goes away. With a simulated meter both paths
 * first set up the simulator and point the driver at it, and only then call the init function. A
 * successful init stores the identity and sets open_, which later open() calls and the destructor
 * rely on. expect_wait() has to come before open(), because the GPIB time-out is handed over at
 * init.
 */
#include "connection/session.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "connection/gpib_timeout.h"
#include "connection/measurement_time.h"
#include "connection/serial_sim_link.h"
#include "output/number_text.h"
#include "tovrin.h"

namespace tovrin::cli {

Session::Session(ConnectionOptions options)
    : options_(std::move(options)), default_timeout_s_(kDefaultBusTimeout) {}

Session::~Session() {
    // Until an init succeeds instrument_id_ names no instrument, so there is nothing to close.
    if (open_) tovrin_close(instrument_id_);
}

// Keeps the larger value, so repeated calls in any order leave the longest wait; a user time-out
// above 0 still wins in gpib_timeout_code().
void Session::expect_wait(double seconds) {
    // The driver's wait outlasts any bus time-out (it asks the meter at each
    // one whether it still measures); a longer default only spares it the
    // questions.
    default_timeout_s_ = std::max(default_timeout_s_, reading_timeout_seconds(seconds));
}

int Session::gpib_timeout_code() const {
    double seconds = options_.timeout_s > 0.0 ? options_.timeout_s : default_timeout_s_;
    // Both are checked to be at most 1000 s, which T1000s covers.
    return cli::gpib_timeout_code(std::min(seconds, kLongestGpibTimeout))
        .value_or(kLongestGpibTimeoutCode);
}

double Session::gpib_timeout_seconds() const {
    return cli::gpib_timeout_seconds(gpib_timeout_code());
}

int Session::open() {
    if (open_) return 0;
    return serial() ? open_serial() : open_gpib();
}

const SimControl* Session::load_simulator() {
    if (!options_.simulated) return nullptr;
    // Set only by a successful load: later calls reuse the controls, while a call after a failure
    // tries again.
    if (!sim_loaded_) {
        sim_loaded_ = sim_.load(simulated_gpib_library_path(), options_.gpib_address, setup_error_);
    }
    return sim_loaded_ ? &sim_ : nullptr;
}

int Session::open_gpib() {
    if (options_.simulated) {
        if (load_simulator() == nullptr) return TOVRIN_ERR_OPEN;
        // Has to precede tovrin_init_gpib(), so that the driver talks to the meter whose controls
        // sim_ holds.
        int status = tovrin_platform_gpib_library(simulated_gpib_library_path().c_str());
        if (status != 0) return status;
    }
    char identity[tovrin_MAX_CMD] = {};
    int status = tovrin_init_gpib(options_.gpib_address, gpib_timeout_code(),
                                  options_.reset ? TOVRIN_RESET_ON : TOVRIN_RESET_OFF, identity,
                                  &instrument_id_);
    if (status == 0) {
        identity_ = identity;
        open_ = true;
    }
    return status;
}

int Session::open_serial() {
    // Only a warning: opening goes on with options_.serial_timeout.
    if (options_.timeout_s > 0.0) {
        std::cerr << "tovrin: warning: --timeout is the GPIB bus time-out; over RS-232 "
                     "--serial-timeout sets the port's\n";
    }
    std::string device = options_.serial_device;
    if (options_.simulated) {
        // Replaces device with the simulator's pty, so a device path from the options is not used
        // with a simulated meter.
        if (!start_serial_sim(options_, serial_sim_, device, sim_, setup_error_)) {
            return TOVRIN_ERR_OPEN;
        }
    }
    // With an empty path no device is assigned, and the port number alone goes to the driver.
    if (!device.empty()) {
        int status = tovrin_platform_serial_device(options_.serial_port, device.c_str());
        if (status != 0) {
            setup_error_ = "device path not accepted: " + device;
            return TOVRIN_ERR_OPEN;
        }
    }
    char identity[tovrin_MAX_CMD] = {};
    int status = tovrin_init_serial(
        options_.serial_port, options_.baud_rate, options_.serial_timeout,
        options_.block_check ? 1 : 0, options_.group_address, options_.user_address, identity,
        options_.reset ? TOVRIN_RESET_ON : TOVRIN_RESET_OFF, &instrument_id_);
    if (status == 0) {
        identity_ = identity;
        open_ = true;
    }
    return status;
}

std::string Session::where() const {
    std::string text;
    if (serial()) {
        text = "COM" + std::to_string(options_.serial_port) + " group " +
               std::to_string(options_.group_address) + " user " +
               std::to_string(options_.user_address) +
               (options_.block_check ? ", block check on" : ", block check off");
    } else {
        text = "GPIB address " + std::to_string(options_.gpib_address);
    }
    return options_.simulated ? text + " (simulated meter)" : text;
}

}  // namespace tovrin::cli
