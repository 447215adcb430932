#include "modules/system_module.h"

#include <string_view>

#include "meter/command_call.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"
#include "scpi/scpi_keyword.h"
#include "scpi/scpi_parameter.h"

namespace tovrin::sim {

namespace {

struct SwitchSetting {
    const char* path;
    bool SystemSettings::*field;
};

constexpr SwitchSetting kSwitchSettings[] = {
    {.path = "DISPlay:ENABle", .field = &SystemSettings::display_enabled},
    {.path = "DISPlay:MENU", .field = &SystemSettings::bar_display},
    {.path = "SYSTem:KLOCk", .field = &SystemSettings::keyboard_locked},
    {.path = "SYSTem:BEEPer[:STATe]", .field = &SystemSettings::beeper},
};

constexpr const char* kKeyboardAccess[] = {"FULL", "RANGe", "MEASurement"};
constexpr NumberRule kContrastRule = {.unit = nullptr, .min = 0.0, .max = 1.0, .def = 0.5};
constexpr NumberRule kSwitchRule = {.unit = nullptr, .min = 0, .max = 1, .def = 0};
constexpr int kContrastDecimals = 6;

// ON, OFF, 0 or 1. A switch has two positions, so "2" is out of range here
// rather than another way of saying ON.
bool read_switch(CommandCall& call, bool& on) {
    if (!call.expect_parameters(1)) return false;
    std::string_view text = call.parameters()[0];
    if (keyword_matches("ON", text) || keyword_matches("OFF", text)) return call.boolean(0, on);
    bool ignored = false;
    if (!call.boolean(0, ignored)) return false;  // not a number: -224
    int level = 0;
    if (!call.integer(0, kSwitchRule, level)) return false;
    on = level == 1;
    return true;
}

}  // namespace

void SystemModule::reset(Meter& meter) {
    static_cast<void>(meter);
    settings_ = SystemSettings{};
}

void SystemModule::register_commands(CommandTree& tree) {
    register_switches(tree);
    tree.add("DISPlay:CONTrast",
             {.set =
                  [this](CommandCall& call) {
                      double contrast = 0.0;
                      if (!call.expect_parameters(1) || !call.number(0, kContrastRule, contrast)) {
                          return;
                      }
                      settings_.display_contrast = contrast;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_decimal(settings_.display_contrast, kContrastDecimals));
                  }});
    tree.add("SYSTem:KEYBoard:ACCess",
             {.set =
                  [this](CommandCall& call) {
                      int access = 0;
                      if (!call.expect_parameters(1) || !call.choice(0, kKeyboardAccess, access)) {
                          return;
                      }
                      settings_.keyboard_access = access;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(short_form(kKeyboardAccess[settings_.keyboard_access]));
                  }});
}

void SystemModule::register_switches(CommandTree& tree) {
    for (const SwitchSetting& setting : kSwitchSettings) {
        tree.add(setting.path, {.set =
                                    [this, setting](CommandCall& call) {
                                        bool on = false;
                                        if (read_switch(call, on)) settings_.*setting.field = on;
                                    },
                                .query =
                                    [this, setting](CommandCall& call) {
                                        if (!call.expect_parameters(0)) return;
                                        call.answer(format_boolean(settings_.*setting.field));
                                    }});
    }
    // TTLTRG0 and TTLTRG1; a header without the number means line 1.
    tree.add("OUTPut:TTLTrg#0-1:LEVel",
             {.set =
                  [this](CommandCall& call) {
                      bool high = false;
                      if (read_switch(call, high)) {
                          settings_.ttl_levels[static_cast<std::size_t>(call.suffix())] = high;
                      }
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_boolean(
                          settings_.ttl_levels[static_cast<std::size_t>(call.suffix())]));
                  }});
}

}  // namespace tovrin::sim
