// The configuration commands of the measurement, as tables: each setting
// is a field of MeasurementSettings with its path and what it takes.
#include <cmath>
#include <iterator>

#include "meter/command_call.h"
#include "modules/measurement_module.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"
#include "scpi/scpi_keyword.h"

namespace tovrin::sim {

namespace {

// A setting picked from a list of words. The field, a pointer to member, receives the position of
// the word in choices, so one pair of handlers serves the whole table.
struct ChoiceSetting {
    const char* path;
    const char* const* choices;
    std::size_t count;
    int MeasurementSettings::*field;
};

// Resolution and current level take the same words but keep separate fields. The order of the
// words matters: convert uses the resolution's position as an index into kResolutionDecimals.
constexpr ChoiceSetting kChoiceSettings[] = {
    {.path = "[SENSe]:RESistance:RESolution",
     .choices = kLevelChoices,
     .count = std::size(kLevelChoices),
     .field = &MeasurementSettings::resolution},
    {.path = "[SENSe]:RESistance:LOAD",
     .choices = kLoadTypes,
     .count = std::size(kLoadTypes),
     .field = &MeasurementSettings::load},
    {.path = "SOURce:FUNCtion",
     .choices = kCurrentShapes,
     .count = std::size(kCurrentShapes),
     .field = &MeasurementSettings::current_shape},
    {.path = "SOURce:CURRent[:LEVel]",
     .choices = kLevelChoices,
     .count = std::size(kLevelChoices),
     .field = &MeasurementSettings::current_level},
    {.path = "INPut:LOW",
     .choices = kInputLowModes,
     .count = std::size(kInputLowModes),
     .field = &MeasurementSettings::input_low},
};

// A whole-number setting: the row's rule carries its limits, and the field holds the number itself
// rather than an index.
struct IntegerSetting {
    const char* path;
    NumberRule rule;
    int MeasurementSettings::*field;
};

// Once its field exists in MeasurementSettings, a further setting of this kind needs only a row;
// register_configuration makes its command and query.
constexpr IntegerSetting kIntegerSettings[] = {
    {.path = "[SENSe]:RESistance:APERture",
     .rule = {.unit = nullptr, .min = 1, .max = 9, .def = 1},
     .field = &MeasurementSettings::aperture},
    {.path = "[SENSe]:RESistance:AVERage",
     .rule = {.unit = nullptr, .min = 1, .max = 255, .def = 1},
     .field = &MeasurementSettings::averaging},
    {.path = "[SENSe]:RESistance:PAUSe",
     .rule = {.unit = nullptr, .min = 1, .max = 255, .def = 1},
     .field = &MeasurementSettings::pause},
};

// Any value up to the largest full scale; the range that holds it is chosen.
constexpr NumberRule kRangeRule = {.unit = "OHM", .min = 0.0, .max = 2e4, .def = 2e4};
// These are only the outer limits. A frequency between them, such as 30 Hz, still has to be
// accepted by line_frequency_index.
constexpr NumberRule kLineFrequencyRule = {.unit = "HZ", .min = 16.7, .max = 60.0, .def = 50.0};
// A range answers as its selecting value with six decimals: "1.000000E-03OHM".
constexpr int kRangeAnswerDecimals = 6;

}  // namespace

// register_cycle, in measurement_cycle.cpp, adds the commands that start, stop and read out a
// measurement.
void MeasurementModule::register_commands(CommandTree& tree) {
    register_configuration(tree);
    register_cycle(tree);
}

// None of these handlers looks at running_. A change during a measurement leaves end_time_ as
// start worked it out, but convert reads range and resolution at the end, so those already act on
// the measurement in progress.
void MeasurementModule::register_configuration(CommandTree& tree) {
    for (const ChoiceSetting& setting : kChoiceSettings) {
        // The handlers capture a copy of the row, as they run long after the loop is done.
        tree.add(setting.path,
                 {.set =
                      [this, setting](CommandCall& call) {
                          int index = 0;
                          // The count is checked first, so choice is not asked for a parameter
                          // that is absent; either failure leaves the field unchanged.
                          if (!call.expect_parameters(1) ||
                              !call.choice(0, setting.choices, setting.count, index)) {
                              return;
                          }
                          // setting.field is evaluated first and then applied to settings_: for
                          // the LOAD row this writes settings_.load.
                          settings_.*setting.field = index;
                      },
                  .query =
                      [this, setting](CommandCall& call) {
                          if (!call.expect_parameters(0)) return;
                          // The answer comes from the list, not from the text received, so it is
                          // the short form however the word was sent.
                          call.answer(short_form(setting.choices[settings_.*setting.field]));
                      }});
    }
    for (const IntegerSetting& setting : kIntegerSettings) {
        tree.add(setting.path,
                 {.set =
                      [this, setting](CommandCall& call) {
                          int value = 0;
                          if (!call.expect_parameters(1) || !call.integer(0, setting.rule, value)) {
                              return;
                          }
                          settings_.*setting.field = value;
                      },
                  .query =
                      [this, setting](CommandCall& call) {
                          if (!call.expect_parameters(0)) return;
                          call.answer(format_integer(settings_.*setting.field));
                      }});
    }
    tree.add("SOURce:CURRent:REFerence[:STATe]",
             {.set =
                  [this](CommandCall& call) {
                      bool on = false;
                      if (!call.expect_parameters(1) || !call.boolean(0, on)) return;
                      settings_.current_reference = on;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_boolean(settings_.current_reference));
                  }});
    tree.add(
        "[SENSe]:LFRequency",
        {.set =
             [this](CommandCall& call) {
                 double hertz = 0.0;
                 if (!call.expect_parameters(1) || !call.number(0, kLineFrequencyRule, hertz)) {
                     return;
                 }
                 // Turns hertz into an index of kLineFrequencies. A negative result must not be
                 // stored, because the query indexes the table without a check.
                 int index = line_frequency_index(hertz);
                 if (index < 0) {
                     call.fail(kDataOutOfRange);
                     return;
                 }
                 settings_.line_frequency = index;
             },
         .query =
             [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 call.answer(kLineFrequencies[settings_.line_frequency].text);
             }});
    // A fixed range is chosen by its value alone; that ends auto range.
    tree.add("[SENSe]:RESistance:RANGe[:UPPer]",
             {.set =
                  [this](CommandCall& call) {
                      double ohm = 0.0;
                      if (!call.expect_parameters(1) || !call.number(0, kRangeRule, ohm)) return;
                      int range = range_holding(ohm);
                      if (range < 0) {
                          call.fail(kDataOutOfRange);
                          return;
                      }
                      // Only the index of the range is kept, not the value sent, so the query
                      // answers the range's own value, which may differ from the number received.
                      settings_.range_index = range;
                      // Both fields change only after the checks have passed, so a refused value
                      // leaves auto range as it was.
                      settings_.auto_range = false;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      // Under auto range, convert writes the range it found to range_index, so
                      // this answers that range rather than one set by command.
                      call.answer(format_exponent(kRangeValues[settings_.range_index],
                                                  kRangeAnswerDecimals) +
                                  "OHM");
                  }});
    tree.add("[SENSe]:RESistance:RANGe:AUTO",
             {.set =
                  [this](CommandCall& call) {
                      bool on = false;
                      if (!call.expect_parameters(1) || !call.boolean(0, on)) return;
                      // Switching off keeps range_index, so the range that auto range found last
                      // becomes the fixed one.
                      settings_.auto_range = on;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_boolean(settings_.auto_range));
                  }});
}

}  // namespace tovrin::sim
