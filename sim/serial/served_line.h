// The meters of one RS-232 line (SerialLine) as a front serves them: their
// clock running in real time times the time scale, and the control calls,
// all under one lock so that they may come from any thread while the
// serving thread runs. The fronts derive from it and move the bytes:
// PtyServer on a pty, ComPortServer on a Windows COM port; ServedLine
// paces a trickled reply and asks the front to hang the line up.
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

#include "meter/sim_clock.h"
#include "modules/cooling_module.h"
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
    // The pause before each byte of a trickled reply (SerialFault::kTrickle),
    // in real seconds, 0.001 to 10 (default 0.05).
    bool set_trickle_interval(double seconds);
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
    // Whether nothing is on its way to the controller: no trickled reply,
    // no paced piece.
    bool quiet();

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
    // Hangs the line up and serves the meters on a new one (SerialFault::
    // kHangUp), called with the lock held.
    virtual void hang_up() = 0;

private:
    // A reply going out byte by byte: bytes[next] is due at due.
    struct Trickle {
        std::string bytes;
        std::size_t next = 0;
        SimClock::RealClock::time_point due;
    };

    // Carries out what the line asks for its reply: sent (emit), trickled
    // or, where the line hangs up, dropped (lock held).
    void deliver(std::string reply);
    // Sends the trickle's byte if it is due; returns when the next one is.
    SimClock::RealClock::time_point serve_trickle(SimClock::RealClock::time_point now);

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
    std::chrono::microseconds trickle_interval_{50000};
    std::optional<Trickle> trickle_;
    double pace_seconds_ = 0.0;
    std::deque<PacedPiece> paced_;
};

}  // namespace tovrin::sim
