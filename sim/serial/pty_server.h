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
// The control calls may come from any thread. A meter is named by its
// address pair; where an optional is taken, std::nullopt names every meter
// on the line (for faults: the line itself, hitting frames to any meter).
// They return false for an address no meter has, a value outside its range
// or a server that is not running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/cooling_module.h"
#include "model/sim_clock.h"
#include "serial/block_protocol.h"
#include "serial/serial_faults.h"
#include "serial/serial_line.h"

namespace tovrin::sim {

struct PtyServerOptions {
    std::vector<MeterAddress> meters{MeterAddress{}};
    bool block_check = false;
    double time_scale = 1.0;
    // Also made a symbolic link to the pty (Wine's dosdevices/com1, say);
    // empty: none. An existing link there is replaced, any other file kept.
    std::string link_path;
};

class PtyServer {
public:
    using MeterChoice = std::optional<MeterAddress>;

    PtyServer();
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens the pty, powers the meters on and starts serving. False, with
    // a message, when the options are wrong or the pty cannot be made.
    bool start(const PtyServerOptions& options, std::string& error);
    // Stops serving and closes the pty (and removes the link). Idempotent.
    void stop();
    bool running() const { return thread_.joinable(); }
    // The slave side's path, "/dev/pts/N".
    const std::string& device_path() const { return device_path_; }

    // Every meter to power-on, clock to 0 at the started time scale, faults
    // cleared, cooling laws to their defaults.
    void reset();

    bool set_resistance(MeterChoice meter, double ohm);
    bool set_temperature(MeterChoice meter, double celsius);
    bool set_noise(MeterChoice meter, double relative, std::uint32_t seed);
    bool set_cooling_law(MeterChoice meter, const CoolingLaw& law);
    bool set_time_scale(double simulated_seconds_per_second);
    bool advance_clock(double seconds);
    double time();
    void set_block_check(bool on);
    // fault hits the next count occurrences after skip untouched ones.
    bool inject_fault(MeterChoice meter, SerialFault fault, int count, int skip = 0);

    // The program messages the meter received, in order, line feed included.
    std::vector<std::string> received(const MeterAddress& meter);
    // Frames and blocks that went over the line for the meter since the
    // start or reset; all 0 for an unknown meter.
    LineCounts counts(const MeterAddress& meter);
    // Records in the meter's cooling-curve memory, -1 for an unknown meter.
    int cooling_record_count(const MeterAddress& meter);
    // Runs action on each meter chosen, under the server's lock and with
    // its clock moved on first, so that what ran before ran as it was.
    bool with_meters(MeterChoice meter, const std::function<void(Meter&)>& action);

private:
    void serve();
    // Writes what the line replies; a controller that stopped reading
    // loses what does not fit.
    void send(const std::string& bytes);
    void close_descriptors();

    std::mutex mutex_;
    std::unique_ptr<SerialLine> line_;
    SimClock clock_;
    PtyServerOptions options_;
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
