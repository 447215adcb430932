// The connection options every subcommand shares.
#pragma once

#include <string>

namespace tovrin::cli {

struct ConnectionOptions {
    bool simulated = false;
    int gpib_address = 5;
    double timeout_s = 0.0;  // GPIB bus time-out; 0: the command's own
    bool reset = false;
    int serial_port = 0;  // 0: GPIB
    std::string serial_device;
    int baud_rate = 9600;
    double serial_timeout = 2.0;
    int group_address = 1;
    int user_address = 2;
    bool block_check = false;
    bool trace = false;    // the driver's I/O trace after the command
    bool sim_log = false;  // the messages the simulated meter received
};

}  // namespace tovrin::cli
