// Display and system settings: the display switch, its contrast and the bar
// display (menu), the two TTL output lines, the front-panel keyboard access
// level and lock, and the beeper. Settings only: the simulated meter has no
// front panel for them to act on, so they are kept and answered.
//
// The switches take exactly ON, OFF, 0 or 1: another number is out of
// range (-222), other text illegal (-224).
#pragma once

#include <array>

#include "meter/meter_module.h"

namespace tovrin::sim {

inline constexpr int kTtlLineCount = 2;

struct SystemSettings {
    bool display_enabled = true;
    double display_contrast = 0.5;
    bool bar_display = false;                         // :DISP:MENU
    std::array<bool, kTtlLineCount> ttl_levels = {};  // TTLTRG0, TTLTRG1; low at *RST
    int keyboard_access = 0;                          // FULL, RANG, MEAS
    bool keyboard_locked = false;
    bool beeper = true;
};

class SystemModule final : public MeterModule {
public:
    void register_commands(CommandTree& tree) override;
    void reset(Meter& meter) override;

    const SystemSettings& settings() const { return settings_; }

private:
    void register_switches(CommandTree& tree);

    SystemSettings settings_;
};

}  // namespace tovrin::sim
