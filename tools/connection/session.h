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

    // Before open(): the GPIB bus time-out without --timeout, for a command
    // that waits on readings and stops one on Ctrl-C within a time-out.
    void set_default_timeout(double seconds) { default_timeout_s_ = seconds; }

    // Opens the instrument (once: 0 when it is open already); returns the
    // driver status (0) and prints nothing but a warning.
    int open();
    // Closes it and opens it again with another time-out: the GPIB bus
    // time-out or the RS-232 port's, whichever bus it is on (the driver
    // takes it at the open only). The meter keeps its settings: no reset.
    int reopen_with_timeout(double seconds);
    // The time-out in use, in seconds: the GPIB bus time-out's code or the
    // RS-232 port's time-out.
    double timeout_seconds() const;
    // After an interruption: a GPIB meter back to front-panel control
    // (RS-232 has no remote state to leave), then closed.
    void return_to_local_and_close();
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
    bool warned_of_timeout_ = false;
};

}  // namespace tovrin::cli
