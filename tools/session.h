// One open instrument for the length of a subcommand: opened over GPIB or
// RS-232 (optionally against the simulated meter), closed at the end.
#pragma once

#include <memory>
#include <string>

#include "cli_options.h"
#include "sim_control.h"

namespace tovrin::cli {

class Session {
public:
    explicit Session(ConnectionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the instrument; returns the driver status (0) and prints nothing.
    int open();
    int id() const { return instrument_id_; }
    const std::string& identity() const { return identity_; }
    const ConnectionOptions& options() const { return options_; }
    // The simulated meter's control interface (only with --sim).
    const SimControl* sim() const { return options_.simulated ? &sim_ : nullptr; }
    // A description of where the instrument is ("GPIB address 5 (simulated)").
    std::string where() const;
    // Why open() failed before the driver was called, if it did.
    const std::string& setup_error() const { return setup_error_; }

private:
    int open_gpib();
    int open_serial();

    ConnectionOptions options_;
    SimControl sim_;
    std::string identity_;
    std::string setup_error_;
    std::string serial_sim_device_;
    std::shared_ptr<void> serial_sim_;  // the in-process serial meter, when simulated
    int instrument_id_ = 0;
    bool open_ = false;
};

}  // namespace tovrin::cli
