// The meters on one RS-232 line and the block protocol between them and
// the controller, without any device: bytes in, bytes out, at a simulated
// time that the caller passes. PtyServer puts it on a pty.
//
// A text frame for a meter on the line is answered with ACK, its text
// (line feed included) going to that meter as a program message, or NAK
// when its check character is wrong. A poll is answered with the meter's
// answer as blocks: the first now, each further one after the
// controller's ACK, EOT after the last; a NAK makes the block go again (at
// most kMaxBlockRepeats times, then EOT ends the answer). A poll with
// nothing to answer gets EOT, unless a query of the meter is still held
// (behind *WAI or *OPC?): then the answer goes out once it is there.
// Frames for an address pair that no meter has get no reply; any frame
// ends the answer in progress.
//
// Two faults are the front's to carry out, as the line has no device:
// after receive or tick, take_hang_up says the line hangs up instead of
// replying, take_trickle that the reply goes out byte by byte.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "meter/meter.h"
#include "serial/block_protocol.h"
#include "serial/frame_reader.h"
#include "serial/serial_faults.h"

namespace tovrin::sim {

// What went over the line for one meter, for tests that count repeats.
struct LineCounts {
    int text_frames = 0;  // text frames addressed to the meter, taken or not
    int polls = 0;
    int blocks = 0;  // answer blocks sent, repeats included
};

struct LineMeter {
    MeterAddress address;
    std::unique_ptr<Meter> meter;
    SerialFaults faults;
    LineCounts counts;
};

class SerialLine {
public:
    static constexpr int kMaxBlockRepeats = 10;

    // One meter per address; throws std::invalid_argument for an address
    // outside 0..15 or one given twice.
    SerialLine(const std::vector<MeterAddress>& addresses, bool block_check);

    void set_block_check(bool on) { reader_.set_block_check(on); }
    bool block_check() const { return reader_.block_check(); }

    // Every meter to power-on at time 0, every fault cleared, the line idle.
    void power_on();

    // Bytes from the controller, taken at simulated time now; returns the
    // bytes the line sends back.
    std::string receive(std::string_view bytes, double now);
    // Moves the meters' clocks on to now; returns the answer to a held poll
    // once it is ready (or EOT once none will come).
    std::string tick(double now);
    // The earliest time a meter wants its clock moved, or kNever.
    double next_event_time() const;

    // The meter at address, or nullptr.
    LineMeter* find(const MeterAddress& address);
    std::vector<LineMeter>& meters() { return meters_; }
    // The line's own faults: they hit frames to any meter on the line.
    SerialFaults& faults() { return faults_; }

    // Whether the last receive or tick hung the line up (its reply, if
    // any, is not to be sent), or wants its reply trickled; each clears
    // what it reports.
    bool take_hang_up() { return std::exchange(hang_up_, false); }
    bool take_trickle() { return std::exchange(trickle_, false); }

private:
    struct Transmission {
        LineMeter* meter = nullptr;
        std::vector<std::string> blocks;
        std::size_t next = 0;
        int repeats = 0;
        bool endless = false;  // kEndlessRecords: the list starts over at its end
    };

    void advance_meters(double now);
    bool take_fault(LineMeter& meter, SerialFault fault);
    bool hangs_up_instead(LineMeter& meter);
    void hang_up();
    void on_text_frame(LineMeter& addressed, const LineEvent& event, std::string& reply);
    void on_poll(LineMeter& meter, std::string& reply);
    void on_byte(char byte, std::string& reply);
    void start_answer(LineMeter& meter, std::string& reply);
    void send_block(std::string& reply);

    std::vector<LineMeter> meters_;
    FrameReader reader_;
    SerialFaults faults_;
    std::optional<Transmission> sending_;
    LineMeter* held_poll_ = nullptr;
    bool hang_up_ = false;
    bool trickle_ = false;
};

}  // namespace tovrin::sim
