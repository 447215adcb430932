// tovrin_revision_query over both buses: the driver's version, the firmware
// field of the identity each open kept, its checks, and nothing on the wire.
#include <cstring>
#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/fake_serial_port.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;

// The version project() gives the build, passed in by CMake.
constexpr const char* kProjectVersion = TOVRIN_TEST_PROJECT_VERSION;

struct Revisions {
    int status;
    std::string driver;
    std::string instrument;
};

Revisions query(int instrumentID) {
    char driver[tovrin_MAX_CMD];
    char instrument[tovrin_MAX_CMD];
    std::strcpy(driver, "untouched");
    std::strcpy(instrument, "untouched");
    int status = tovrin_revision_query(instrumentID, driver, instrument);
    return {status, driver, instrument};
}

struct IdentityCase {
    const char* identity;
    const char* firmware;
};

const IdentityCase kIdentities[] = {
    {"TOVRIN,SIMULATED METER,0,1.0", "1.0"},
    {"MAKER,MODEL 2,SN 1234, 2.31b ", "2.31b"},
    {"MAKER,MODEL,SN,V1,OPTION", "V1"},
    {"MAKER,MODEL,SN,", ""},
    {"MAKER,MODEL,SN", ""},
    {"JUST ONE FIELD", ""},
};

class GpibRevision : public FakeBusTest {};

TEST_F(GpibRevision, GivesTheDriversVersionAndTheFirmwareFieldOfTheOpensIdentity) {
    for (const IdentityCase& c : kIdentities) {
        SCOPED_TRACE(c.identity);
        instrument::reset_process_state();
        gpib::set_gpib_bus(&bus);
        bus.calls.clear();
        bus.answer("*IDN?", c.identity);
        char identity[tovrin_MAX_CMD];
        int id = 0;
        ASSERT_EQ(tovrin_init_gpib(5, 13, TOVRIN_RESET_OFF, identity, &id), 0);
        const std::vector<std::string> calls_after_open = bus.calls;
        Revisions revisions = query(id);
        EXPECT_EQ(revisions.status, 0);
        EXPECT_EQ(revisions.driver, kProjectVersion);
        EXPECT_EQ(revisions.instrument, c.firmware);
        EXPECT_EQ(bus.calls, calls_after_open);  // nothing sent
    }
}

TEST_F(GpibRevision, EachSlotKeepsItsOwnAndAClosedOneHasNone) {
    bus.answer("*IDN?", "MAKER,A,1,4.0");
    char identity[tovrin_MAX_CMD];
    int first = 0;
    ASSERT_EQ(tovrin_init_gpib(3, 13, TOVRIN_RESET_OFF, identity, &first), 0);
    int second = open_gpib(bus, 8);
    ASSERT_EQ(second, 2);
    EXPECT_EQ(query(first).instrument, "4.0");
    EXPECT_EQ(query(second).instrument, "1.0");
    ASSERT_EQ(tovrin_close(first), 0);

    Revisions closed = query(first);
    EXPECT_EQ(closed.status, TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(state.driver_status, TOVRIN_ERR_NOT_OPEN);
    // The driver's version does not need an instrument.
    EXPECT_EQ(closed.driver, kProjectVersion);
    EXPECT_EQ(closed.instrument, "");

    // Open on GPIB, but the bus is RS-232 since the last open.
    state.interface_kind = tovrin_SERIAL;
    EXPECT_EQ(query(second).status, TOVRIN_ERR_NOT_OPEN);
}

TEST_F(GpibRevision, ChecksComeFirstAndWriteNothing) {
    ASSERT_EQ(open_gpib(bus, 5), 1);
    for (int id : {0, 11, -1}) {
        Revisions revisions = query(id);
        EXPECT_EQ(revisions.status, -1) << id;
        EXPECT_EQ(revisions.driver, "untouched");
        EXPECT_EQ(revisions.instrument, "untouched");
    }
    char text[tovrin_MAX_CMD] = "untouched";
    EXPECT_EQ(tovrin_revision_query(1, nullptr, text), -2);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(tovrin_revision_query(1, text, nullptr), -3);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(tovrin_revision_query(0, nullptr, nullptr), -1);
}

class SerialRevision : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        meter.attach(port);
    }
    ScriptedMeter meter;
};

TEST_F(SerialRevision, GivesTheFirmwareFieldOfTheIdentityOverRs232Too) {
    for (const IdentityCase& c : kIdentities) {
        SCOPED_TRACE(c.identity);
        meter.answers["*IDN?"] = c.identity;
        char identity[tovrin_MAX_CMD];
        int id = 0;
        ASSERT_EQ(tovrin_init_serial(2, 9600, 1.0, 1, 1, 2, identity, 0, &id), 0);
        const std::size_t writes_after_open = port.writes.size();
        Revisions revisions = query(id);
        EXPECT_EQ(revisions.status, 0);
        EXPECT_EQ(revisions.driver, kProjectVersion);
        EXPECT_EQ(revisions.instrument, c.firmware);
        EXPECT_EQ(port.writes.size(), writes_after_open);
    }
    // 10 is a valid instrumentID, but RS-232 has slots 1..9 only.
    EXPECT_EQ(query(10).status, TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(query(2).status, TOVRIN_ERR_NOT_OPEN);
}

}  // namespace
}  // namespace tovrin::testing
