// Reading what the controller sends, byte by byte: text frames (EOT, the
// group digit twice, the user digit twice, "sr", STX, text, ETX and, with
// the block check on, the check character), poll frames (EOT, the digits,
// "po", ENQ) and the single bytes outside frames (the controller's ACK or
// NAK to an answer block).
//
// An EOT always starts a new frame, so a frame cut short is dropped
// without a reply. A frame whose doubled digits differ, whose select code
// is neither "sr" nor "po", or whose text outgrows kMaxFrameText is
// dropped as well: the meter cannot tell whom it was for.
#pragma once

#include <cstddef>
#include <string>

#include "serial/block_protocol.h"

namespace tovrin::sim {

struct LineEvent {
    enum Kind { kTextFrame, kPollFrame, kByte };
    Kind kind = kByte;
    MeterAddress address{};
    std::string text;          // kTextFrame: the text between STX and ETX
    bool check_passed = true;  // kTextFrame: the check character matched (or none is used)
    char byte = 0;             // kByte: the byte outside any frame
};

class FrameReader {
public:
    // Longer texts than the meter's input buffer are no frame of ours.
    static constexpr std::size_t kMaxFrameText = 4096;

    explicit FrameReader(bool block_check) : block_check_(block_check) {}
    void set_block_check(bool on) { block_check_ = on; }
    bool block_check() const { return block_check_; }
    // Back to waiting for a frame; a frame half read is dropped.
    void clear() { stage_ = Stage::kOutside; }

    // Takes one byte; true when it completed an event, stored in event.
    bool feed(char byte, LineEvent& event);

private:
    enum class Stage { kOutside, kHeader, kTextStart, kText, kCheck, kPollEnd };

    void start_frame();
    // The header is complete: decide what follows.
    void header_done();

    bool block_check_;
    Stage stage_ = Stage::kOutside;
    char header_[6] = {};
    std::size_t header_length_ = 0;
    MeterAddress address_{};
    std::string text_;
};

}  // namespace tovrin::sim
