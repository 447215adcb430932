// The simulated meter's serial front: the meters of one RS-232 line
// (SerialLine) on the master side of a new pseudo-terminal, served by a
// thread of its own. A program opens the slave side, device_path(), as its
// serial port, raw 8N1 at any baud rate. The meters' clock runs in real
// time times the time scale while the server serves.
//
//     PtyServer server;
//     std::string error;
//     server.start({.meters = {{.group = 1, .user = 2}}, .block_check = true}, error);
//     tovrin_platform_serial_device(1, server.device_path().c_str());
//
// The control calls (ServedLine) may come from any thread.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serial/block_protocol.h"
#include "serial/served_line.h"

namespace tovrin::sim {

struct PtyServerOptions {
    std::vector<MeterAddress> meters{MeterAddress{}};
    bool block_check = false;
    double time_scale = 1.0;
    // Also made a symbolic link to the pty (Wine's dosdevices/com1, say);
    // empty: none. An existing link there is replaced, any other file kept.
    std::string link_path;
};

class PtyServer final : public ServedLine {
public:
    PtyServer();
    ~PtyServer();

    // Opens the pty, powers the meters on and starts serving. False, with
    // a message, when the options are wrong or the pty cannot be made.
    bool start(const PtyServerOptions& options, std::string& error);
    // Stops serving and closes the pty (and removes the link). Idempotent.
    void stop();
    bool running() const { return thread_.joinable(); }
    // The slave side's path, "/dev/pts/N": after each hang-up
    // (SerialFault::kHangUp) that of a new pty, which may have the old
    // one's number; the link follows it.
    std::string device_path() const;

private:
    // A new pty, raw, with our own descriptor on its slave side, whose
    // path goes to path; false with a message when it cannot be made.
    bool open_pty(std::string& path, std::string& error);
    void serve();
    void send(const std::string& bytes) override;
    void hang_up() override;
    void close_line();
    void close_descriptors();

    PtyServerOptions options_;
    mutable std::mutex path_mutex_;
    std::string device_path_;
    int master_ = -1;
    // Our own descriptor on the slave side: the line stays up (no hang-up
    // on the master) while no program has the port open, and its raw mode
    // with it.
    int slave_ = -1;
    int wake_read_ = -1;
    int wake_write_ = -1;
    std::thread thread_;
};

}  // namespace tovrin::sim
