// The connection options every subcommand shares.
#pragma once

#include <string>

namespace tovrin::cli {

struct ConnectionOptions {
    bool simulated = false;
    int gpib_address = 5;
    int gpib_timeout = 13;  // NI-488.2 T10s
    bool reset = false;
    int serial_port = 0;  // 0: GPIB
    std::string serial_device;
    int baud_rate = 9600;
    double serial_timeout = 2.0;
    int group_address = 1;
    int user_address = 2;
    bool block_check = false;
};

}  // namespace tovrin::cli
