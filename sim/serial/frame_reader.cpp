#include "serial/frame_reader.h"

namespace tovrin::sim {

namespace {

constexpr char kTextSelect[] = "sr";
constexpr char kPollSelect[] = "po";

}  // namespace

void FrameReader::start_frame() {
    stage_ = Stage::kHeader;
    header_length_ = 0;
    text_.clear();
}

void FrameReader::header_done() {
    int group = address_of_digit(header_[0]);
    int user = address_of_digit(header_[2]);
    bool digits_agree =
        group >= 0 && user >= 0 && header_[0] == header_[1] && header_[2] == header_[3];
    stage_ = Stage::kOutside;
    if (!digits_agree) return;
    address_ = MeterAddress{.group = group, .user = user};
    if (header_[4] == kTextSelect[0] && header_[5] == kTextSelect[1]) {
        stage_ = Stage::kTextStart;
    } else if (header_[4] == kPollSelect[0] && header_[5] == kPollSelect[1]) {
        stage_ = Stage::kPollEnd;
    }
}

bool FrameReader::feed(char byte, LineEvent& event) {
    if (byte == kEot) {
        start_frame();
        return false;
    }
    switch (stage_) {
        case Stage::kOutside:
            event = LineEvent{};
            event.byte = byte;
            return true;
        case Stage::kHeader:
            header_[header_length_++] = byte;
            if (header_length_ == sizeof header_) header_done();
            return false;
        case Stage::kTextStart:
            stage_ = byte == kStx ? Stage::kText : Stage::kOutside;
            return false;
        case Stage::kText:
            if (byte != kEtx) {
                if (text_.size() >= kMaxFrameText) {
                    stage_ = Stage::kOutside;
                } else {
                    text_ += byte;
                }
                return false;
            }
            if (block_check_) {
                stage_ = Stage::kCheck;
                return false;
            }
            stage_ = Stage::kOutside;
            event = LineEvent{.kind = LineEvent::kTextFrame,
                              .address = address_,
                              .text = text_,
                              .check_passed = true,
                              .byte = 0};
            return true;
        case Stage::kCheck: {
            stage_ = Stage::kOutside;
            std::string covered = text_ + kEtx;
            bool passed = static_cast<unsigned char>(byte) == block_check_char(covered);
            event = LineEvent{.kind = LineEvent::kTextFrame,
                              .address = address_,
                              .text = text_,
                              .check_passed = passed,
                              .byte = 0};
            return true;
        }
        case Stage::kPollEnd:
            stage_ = Stage::kOutside;
            if (byte != kEnq) return false;
            event = LineEvent{};
            event.kind = LineEvent::kPollFrame;
            event.address = address_;
            return true;
    }
    return false;
}

}  // namespace tovrin::sim
