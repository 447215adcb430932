// The simulated meter's serial front on Windows: the meters of one RS-232
// line (SerialLine) on a COM port, served by a thread of its own. The
// controller sits on the far end of the line: a null-modem cable to
// another port, or one end of a virtual null-modem pair.
//
//     ComPortServer server;
//     std::string error;
//     server.start({.meters = {{.group = 1, .user = 2}}, .port = "\\\\.\\COM5"}, error);
//
// The control calls (ServedLine) may come from any thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "serial/block_protocol.h"
#include "serial/served_line.h"

namespace tovrin::sim {

struct ComPortServerOptions {
    std::vector<MeterAddress> meters{MeterAddress{}};
    bool block_check = false;
    double time_scale = 1.0;
    // "\\.\COM5" (the device namespace reaches COM10 and above), or "COM5".
    std::string port;
    // 8N1, no flow control; the controller must use the same rate.
    int baud_rate = 9600;
};

class ComPortServer final : public ServedLine {
public:
    ComPortServer();
    ~ComPortServer();

    // Opens the port, powers the meters on and starts serving. False, with
    // a message, when the options are wrong or the port cannot be opened.
    bool start(const ComPortServerOptions& options, std::string& error);
    // Stops serving and closes the port. Idempotent.
    void stop();
    bool running() const { return thread_.joinable(); }
    const std::string& device_path() const { return port_; }

private:
    void serve();
    void send(const std::string& bytes) override;
    void hang_up() override;

    std::string port_;
    void* handle_ = nullptr;  // the port's HANDLE
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tovrin::sim
