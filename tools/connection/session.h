// One open instrument for the length of a subcommand: opened over GPIB or
// RS-232 (optionally against the simulated meter), closed at the end.
#pragma once

#include <memory>
#include <string>

#include "connection/connection_options.h"
#include "connection/sim_control.h"

namespace tovrin::cli {

class Session {
public:
    explicit Session(ConnectionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Before open(): the command waits this long for the meter at most (a
    // measurement), so that the default bus time-out covers it. Warns when
    // the user's --timeout is shorter.
    void expect_wait(double seconds);

    // Opens the instrument (once: 0 when it is open already); returns the
    // driver status (0) and prints nothing but a warning.
    int open();
    bool is_open() const { return open_; }
    bool serial() const { return options_.serial_port > 0; }
    int id() const { return instrument_id_; }
    const std::string& identity() const { return identity_; }
    const ConnectionOptions& options() const { return options_; }
    // The GPIB bus time-out code and its length in seconds.
    int gpib_timeout_code() const;
    double gpib_timeout_seconds() const;
    // The simulated meter's control interface (only with --sim).
    const SimControl* sim() const { return options_.simulated ? &sim_ : nullptr; }
    // With --sim: loads the GPIB front's controls for the --gpib address
    // without opening the instrument (scan opens instruments of its own,
    // and --sim-log still shows what the meter at --gpib received);
    // nullptr, with setup_error(), when it cannot.
    const SimControl* load_simulator();
    // A description of where the instrument is ("GPIB address 5 (simulated)").
    std::string where() const;
    // Why open() failed before the driver was called, if it did.
    const std::string& setup_error() const { return setup_error_; }

private:
    int open_gpib();
    int open_serial();

    ConnectionOptions options_;
    double default_timeout_s_;
    SimControl sim_;
    std::string identity_;
    std::string setup_error_;
    std::string serial_sim_device_;
    std::shared_ptr<void> serial_sim_;  // the in-process serial meter, when simulated
    int instrument_id_ = 0;
    bool open_ = false;
    bool sim_loaded_ = false;
};

}  // namespace tovrin::cli
