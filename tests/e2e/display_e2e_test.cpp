// Calculated display modes and the display and system settings against the
// simulated meter through the real driver: the fetched quantity and unit
// follow the mode, calculation off gives the resistance back, and every
// setting reaches the meter and reads back.
#include <string>
#include <vector>

#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

constexpr int kAddress = 9;
constexpr double kPartOhm = 10.0e-3;

struct Fetched {
    int status = -1;
    double value = 0.0;
    std::string unit;
};

class DisplayMode : public SimSession {
protected:
    void open(int timeout = kT3s) {
        ASSERT_EQ(tovrin_sim_set_resistance(kAddress, kPartOhm), 0);
        id_ = open_gpib(kAddress, TOVRIN_RESET_OFF, timeout);
        ASSERT_EQ(
            tovrin_config_meas_mode(id_, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE, TOVRIN_RESOL_HIGH),
            0);
    }

    Fetched measure() {
        Fetched fetched;
        EXPECT_EQ(tovrin_meas_start(id_), 0);
        char unit[tovrin_MAX_CMD] = "untouched";
        fetched.status = tovrin_meas_read(id_, &fetched.value, unit);
        fetched.unit = unit;
        return fetched;
    }

    Messages received_since(std::size_t mark) const {
        Messages all = received(kAddress);
        return Messages(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    }

    int id_ = 0;
};

struct ModeCase {
    int mode;
    double nominalOhm, lenghtmft, crossSectionmm2, densitygcm3, massg, measLenghtm;
    double expected;
    const char* unit;
};

TEST_F(DisplayMode, EachModeFetchesItsQuantityWithItsUnit) {
    // R = 10 milli-ohm throughout.
    const ModeCase cases[] = {
        {.mode = 0,
         .nominalOhm = 0,
         .lenghtmft = 2.5,
         .crossSectionmm2 = 0,
         .densitygcm3 = 0,
         .massg = 0,
         .measLenghtm = 0,
         .expected = 0.004,
         .unit = "OHM/M"},
        {.mode = 1,
         .nominalOhm = 0,
         .lenghtmft = 2.5,
         .crossSectionmm2 = 0,
         .densitygcm3 = 0,
         .massg = 0,
         .measLenghtm = 0,
         .expected = 4.0,
         .unit = "OHM/KM"},
        {.mode = 2,
         .nominalOhm = 0,
         .lenghtmft = 50,
         .crossSectionmm2 = 0,
         .densitygcm3 = 0,
         .massg = 0,
         .measLenghtm = 0,
         .expected = 0.002,
         .unit = "OHM/10FT"},
        {.mode = 3,
         .nominalOhm = 0,
         .lenghtmft = 50,
         .crossSectionmm2 = 0,
         .densitygcm3 = 0,
         .massg = 0,
         .measLenghtm = 0,
         .expected = 0.2,
         .unit = "OHM/KFT"},
        {.mode = 4,
         .nominalOhm = 9.8e-3,
         .lenghtmft = 0,
         .crossSectionmm2 = 0,
         .densitygcm3 = 0,
         .massg = 0,
         .measLenghtm = 0,
         .expected = 0.2 / 9.8 * 100,
         .unit = "PCT"},
        {.mode = 5,
         .nominalOhm = 0,
         .lenghtmft = 2,
         .crossSectionmm2 = 1.5,
         .densitygcm3 = 0,
         .massg = 0,
         .measLenghtm = 0,
         .expected = 0.0075,
         .unit = "OHMMM2/M"},
        // 26.7 g of copper (8.9 g/cm3) over 2 m: 1.5 mm2; measured over 1.5 m.
        {.mode = 6,
         .nominalOhm = 0,
         .lenghtmft = 2,
         .crossSectionmm2 = 0,
         .densitygcm3 = 8.9,
         .massg = 26.7,
         .measLenghtm = 1.5,
         .expected = 0.01,
         .unit = "OHMMM2/M"},
        {.mode = 7,
         .nominalOhm = 0,
         .lenghtmft = 2,
         .crossSectionmm2 = 1.5,
         .densitygcm3 = 0,
         .massg = 0,
         .measLenghtm = 0,
         .expected = 1 / 0.0075,
         .unit = "M/OHMMM2"},
        {.mode = 8,
         .nominalOhm = 0,
         .lenghtmft = 2,
         .crossSectionmm2 = 0,
         .densitygcm3 = 8.9,
         .massg = 26.7,
         .measLenghtm = 1.5,
         .expected = 100.0,
         .unit = "M/OHMMM2"},
    };
    open();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(tovrin_disp_mode(id_, 1, c.mode, c.nominalOhm, c.lenghtmft, c.crossSectionmm2,
                                   c.densitygcm3, c.massg, c.measLenghtm),
                  0);
        Fetched fetched = measure();
        ASSERT_EQ(fetched.status, 0);
        EXPECT_NEAR(fetched.value, c.expected, c.expected * 1e-5);
        EXPECT_EQ(fetched.unit, c.unit);
    }
    // Every command of every mode was taken as sent.
    EXPECT_EQ(tovrin_system_error(id_), 0);

    ASSERT_EQ(tovrin_disp_mode(id_, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    Fetched fetched = measure();
    ASSERT_EQ(fetched.status, 0);
    EXPECT_NEAR(fetched.value, kPartOhm, kPartOhm * 1e-5);
    EXPECT_EQ(fetched.unit, "OHM");
}

TEST_F(DisplayMode, TheMeterTakesTheModeCommandsWithTheirOwnLineFeeds) {
    open();
    std::size_t mark = received(kAddress).size();
    ASSERT_EQ(tovrin_disp_mode(id_, 1, 4, 0.0098, 0, 0, 0, 0, 0), 0);
    // The extra line feeds arrive as empty messages, which the meter ignores.
    EXPECT_EQ(received_since(mark),
              (Messages{":CALC:STATE OFF\n", ":CALC:MATH DELTA%\n", ":TRACE:DATA NOMINAL,0.0098\n",
                        "\n", ":CALC:STATE ON\n", "\n"}));
    EXPECT_EQ(query(id_, ":CALC:STATE?"), "1");
    EXPECT_EQ(query(id_, ":CALC:MATH?"), "DELTA%");
    EXPECT_EQ(query(id_, ":TRACE:DATA? NOMINAL"), "9.800000E-03");
    EXPECT_EQ(tovrin_system_error(id_), 0);
}

TEST_F(DisplayMode, ACalculationThatDividesByZeroGivesNoReading) {
    open(kT100ms);
    ASSERT_EQ(tovrin_disp_mode(id_, 1, 0, 0, 0.0, 0, 0, 0, 0), 0);
    Fetched fetched = measure();
    EXPECT_EQ(fetched.status, TOVRIN_ERR_NOT_MEASURING);
    EXPECT_EQ(fetched.unit, "untouched");
    EXPECT_EQ(tovrin_system_error(id_), -222);
}

class DisplaySystem : public SimSession {};

TEST_F(DisplaySystem, SettingsReachTheMeterAndReadBack) {
    int id = open_gpib(kAddress);
    std::size_t mark = received(kAddress).size();
    ASSERT_EQ(tovrin_disp_enable(id, 0), 0);
    ASSERT_EQ(tovrin_disp_contrast(id, 0.25), 0);
    ASSERT_EQ(tovrin_system_output(id, 1, 0), 0);
    ASSERT_EQ(tovrin_system_keyboard(id, 1, 2), 0);
    ASSERT_EQ(tovrin_system_buzzer(id, 0), 0);
    Messages all = received(kAddress);
    EXPECT_EQ(Messages(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()),
              (Messages{":DISP:ENAB 0\n", "\n", ":DISP:CONT 0.25\n", ":OUTP:TTLTRG0:LEVEL 0\n",
                        ":OUTP:TTLTRG1:LEVEL 1\n", ":SYST:KEYB:ACC MEAS\n", ":SYST:KLOC 1\n", "\n",
                        ":SYSTEM:BEEPER 0\n"}));
    EXPECT_EQ(tovrin_system_error(id), 0);

    EXPECT_EQ(query(id, ":DISP:ENAB?"), "0");
    EXPECT_EQ(query(id, ":DISP:CONT?"), "0.25");
    EXPECT_EQ(query(id, ":OUTP:TTLTRG0:LEVEL?"), "0");
    EXPECT_EQ(query(id, ":OUTP:TTLTRG1:LEVEL?"), "1");
    EXPECT_EQ(query(id, ":SYST:KEYB:ACC?"), "MEAS");
    EXPECT_EQ(query(id, ":SYST:KLOC?"), "1");
    EXPECT_EQ(query(id, ":SYST:BEEP?"), "0");

    // The other way round, and the access levels by their table.
    ASSERT_EQ(tovrin_system_output(id, 0, 1), 0);
    EXPECT_EQ(query(id, ":OUTP:TTLTRG0:LEVEL?"), "1");
    EXPECT_EQ(query(id, ":OUTP:TTLTRG1:LEVEL?"), "0");
    ASSERT_EQ(tovrin_system_keyboard(id, 0, 1), 0);
    EXPECT_EQ(query(id, ":SYST:KEYB:ACC?"), "RANG");
    EXPECT_EQ(query(id, ":SYST:KLOC?"), "0");
}

TEST_F(DisplaySystem, ValuesTheMeterCannotTakeAreRefused) {
    int id = open_gpib(kAddress);
    struct Refused {
        const char* command;
        int error;
    };
    const Refused cases[] = {
        {":DISP:CONT 1.5", -222},        {":DISP:ENAB 2", -222},
        {":OUTP:TTLTRG0:LEVEL 3", -222}, {":SYST:KEYB:ACC NONE", -224},
        {":SYSTEM:BEEPER LOUD", -224},   {":CALC:MATH R/LENGTH0[YD]", -224},
        {":TRACE:DATA WIDTH,2", -224},   {":OUTP:TTLTRG2:LEVEL 1", -114},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(tovrin_send_scpi(id, c.command), 0);
        EXPECT_EQ(tovrin_system_error(id), c.error);
    }
    // Nothing changed.
    EXPECT_EQ(query(id, ":DISP:CONT?"), "0.5");
    EXPECT_EQ(query(id, ":DISP:ENAB?"), "1");
    EXPECT_EQ(query(id, ":SYST:BEEP?"), "1");
    EXPECT_EQ(query(id, ":CALC:MATH?"), "R/LENGTH0[M]");
}

TEST_F(DisplaySystem, ResetRestoresTheDefaults) {
    int id = open_gpib(kAddress);
    ASSERT_EQ(tovrin_disp_enable(id, 0), 0);
    ASSERT_EQ(tovrin_disp_contrast(id, 1.0), 0);
    ASSERT_EQ(tovrin_system_output(id, 1, 1), 0);
    ASSERT_EQ(tovrin_system_keyboard(id, 1, 1), 0);
    ASSERT_EQ(tovrin_system_buzzer(id, 0), 0);
    ASSERT_EQ(tovrin_disp_mode(id, 1, 7, 0, 3, 2, 0, 0, 0), 0);
    ASSERT_EQ(tovrin_comp_limit(id, 1, 1, -1, 1, 1, 1), 0);
    ASSERT_EQ(tovrin_send_scpi(id, "*RST"), 0);
    EXPECT_EQ(query(id, ":DISP:ENAB?;:DISP:CONT?;:DISP:MENU?"), "1;0.5;0");
    EXPECT_EQ(query(id, ":OUTP:TTLTRG0:LEVEL?;:OUTP:TTLTRG1:LEVEL?"), "0;0");
    EXPECT_EQ(query(id, ":SYST:KEYB:ACC?;:SYST:KLOC?;:SYST:BEEP?"), "FULL;0;1");
    EXPECT_EQ(query(id, ":CALC:STATE?;:CALC:MATH?"), "0;R/LENGTH0[M]");
    EXPECT_EQ(query(id, ":TRACE:DATA? LENGTH1"), "1.000000E+00");
}

}  // namespace
}  // namespace tovrin::e2e
