// The meters of one RS-232 line (SerialLine) as a front serves them: their
// clock running in real time times the time scale, and the control calls,
// all under one lock so that they may come from any thread while the
// serving thread runs. The fronts derive from it and move the bytes:
// PtyServer on a pty, ComPortServer on a Windows COM port.
//
// A meter is named by its address pair; where an optional is taken,
// std::nullopt names every meter on the line (for faults: the line itself,
// hitting frames to any meter). The controls return false for an address
// no meter has, a value outside its range or a front that is not serving.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cooling_module.h"
#include "model/sim_clock.h"
#include "serial/block_protocol.h"
#include "serial/serial_faults.h"
#include "serial/serial_line.h"

namespace tovrin::sim {

class ServedLine {
public:
    using MeterChoice = std::optional<MeterAddress>;

    ServedLine(const ServedLine&) = delete;
    ServedLine& operator=(const ServedLine&) = delete;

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
    // A line that takes its time: from now on every reply goes out in
    // pieces, each seconds (0..60; 0 is at once) after the one before it,
    // the first seconds after what it answers. A reply is cut after each
    // STX and each ETX: a block goes as its STX, its text with the ETX, and
    // its check character. Pieces already on their way still go out when a
    // frame ends the answer they belong to: they are on the wire. reset()
    // sets it back to 0.
    bool set_reply_pace(double seconds);

    // The program messages the meter received, in order, line feed included.
    std::vector<std::string> received(const MeterAddress& meter);
    // Frames and blocks that went over the line for the meter since the
    // start or reset; all 0 for an unknown meter.
    LineCounts counts(const MeterAddress& meter);
    // Records in the meter's cooling-curve memory, -1 for an unknown meter.
    int cooling_record_count(const MeterAddress& meter);
    // Runs action on each meter chosen, under the lock and with its clock
    // moved on first, so that what ran before ran as it was.
    bool with_meters(MeterChoice meter, const std::function<void(Meter&)>& action);

protected:
    ServedLine() = default;
    ~ServedLine() = default;

    // The line for meters, or nullptr with a message when the addresses or
    // the time scale are wrong.
    static std::unique_ptr<SerialLine> make_line(const std::vector<MeterAddress>& meters,
                                                 bool block_check, double time_scale,
                                                 std::string& error);
    // Serves line from now on, its clock at 0 at time_scale.
    void take_line(std::unique_ptr<SerialLine> line, double time_scale);

    // What the serving thread does: hand over due answers and say how long
    // it may wait for bytes (at most slice); feed the bytes that came.
    std::chrono::milliseconds serve_due(std::chrono::milliseconds slice);
    void serve_bytes(std::string_view bytes);

    // Writes what the line replies, called with the lock held; a
    // controller that stopped reading loses what does not fit.
    virtual void send(const std::string& bytes) = 0;

private:
    struct PacedPiece {
        SimClock::RealClock::time_point due;
        std::string bytes;
    };

    // Sends what the line replies, now or, with a pace, piece by piece;
    // called with the lock held.
    void emit(const std::string& bytes);
    // Sends the paced pieces that are due; called with the lock held.
    void send_due_pieces();

    std::mutex mutex_;
    std::unique_ptr<SerialLine> line_;
    SimClock clock_;
    double time_scale_ = 1.0;
    double pace_seconds_ = 0.0;
    std::deque<PacedPiece> paced_;
};

}  // namespace tovrin::sim
