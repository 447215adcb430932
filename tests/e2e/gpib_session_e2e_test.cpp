// Open, identify, raw queries, local and close against the simulated meter,
// through the driver's real dlopen path.
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

class GpibSession : public SimSession {};

TEST_F(GpibSession, OpenIdentifiesAndEnablesServiceRequests) {
    int id = open_gpib(5);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(received(5), (Messages{"*IDN?\n", "STAT:OPER:ENAB 512\n", "*ESE 8\n", "*SRE 160\n"}));
    EXPECT_EQ(query(id, "*SRE?"), "160");
    EXPECT_EQ(query(id, "*ESE?"), "8");
    EXPECT_EQ(query(id, "STAT:OPER:ENAB?"), "512");
}

TEST_F(GpibSession, OpenWithResetClearsAndResetsFirst) {
    open_gpib(7, TOVRIN_RESET_ON);
    EXPECT_EQ(received(7), (Messages{"*RST\n", "*CLS\n", "*IDN?\n", "STAT:OPER:ENAB 512\n",
                                     "*ESE 8\n", "*SRE 160\n"}));
}

TEST_F(GpibSession, EveryAddressIsAMeterOfItsOwn) {
    int first = open_gpib(3);
    int second = open_gpib(4);
    EXPECT_NE(first, second);
    ASSERT_EQ(tovrin_send_scpi(first, ":NO:SUCH:COMMAND"), 0);
    EXPECT_EQ(tovrin_system_error(second), 0);
    EXPECT_EQ(tovrin_system_error(first), -113);
    EXPECT_EQ(query(first, "SYST:ERR?"), "0,\"No error\"");
}

TEST_F(GpibSession, RawQueriesAndTheStatusByte) {
    int id = open_gpib(5);
    EXPECT_EQ(query(id, "*IDN?"), kSimulatedIdentity);
    EXPECT_EQ(query(id, "*ESR?"), "0");
    ASSERT_EQ(tovrin_send_scpi(id, "BOGUS"), 0);
    EXPECT_EQ(query(id, "*ESR?"), "32");  // command error
    EXPECT_EQ(query(id, "SYST:ERR?"), "-113,\"Undefined header\"");
}

// Five identities and ";512" make 148 characters, which fit the buffer with
// the answer's CR LF; one more ";0" does not: the answer is cut, its rest
// dropped, and the next message finds nothing to interrupt.
TEST_F(GpibSession, AnAnswerLongerThanTheBufferIsCutAndItsRestDropped) {
    int id = open_gpib(5);
    const std::string identities = "*IDN?;*IDN?;*IDN?;*IDN?;*IDN?";
    const std::string fitting = identities + ";STAT:OPER:ENAB?";
    std::string answer = query(id, fitting.c_str());
    EXPECT_EQ(answer.size(), 148u);
    EXPECT_EQ(answer.substr(answer.size() - 4), ";512");
    EXPECT_EQ(query(id, (fitting + ";*TST?").c_str(), TOVRIN_ERR_ANSWER_TOO_LONG), answer);
    EXPECT_EQ(query(id, "SYST:ERR?"), "0,\"No error\"");
}

TEST_F(GpibSession, LocalAndCloseTwice) {
    int id = open_gpib(5);
    EXPECT_EQ(tovrin_local_gpib(id), 0);
    EXPECT_EQ(tovrin_close(id), 0);
    EXPECT_EQ(tovrin_close(id), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_local_gpib(id), TOVRIN_ERR_NOT_OPEN);
    char answer[tovrin_MAX_CMD] = "kept";
    EXPECT_EQ(tovrin_receive_scpi(id, "*IDN?", answer), TOVRIN_ERR_NOT_OPEN);
    EXPECT_STREQ(answer, "kept");
    gpib_opened_.clear();
}

TEST_F(GpibSession, ASilentMeterTimesOutAsAReadFailure) {
    int id = open_gpib(5, TOVRIN_RESET_OFF, kT100ms);
    ASSERT_EQ(tovrin_sim_inject_fault(5, TOVRIN_SIM_FAULT_SILENT, 1), 0);
    EXPECT_EQ(query(id, "*IDN?", TOVRIN_ERR_READ), "");
    EXPECT_EQ(query(id, "*IDN?"), kSimulatedIdentity);  // the next query is answered
}

TEST_F(GpibSession, AFailedWriteIsReported) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_sim_inject_fault(5, TOVRIN_SIM_FAULT_WRITE_FAIL, 1), 0);
    EXPECT_EQ(tovrin_send_scpi(id, "*CLS"), TOVRIN_ERR_WRITE);
    EXPECT_EQ(tovrin_send_scpi(id, "*CLS"), 0);
}

TEST_F(GpibSession, TheLibraryCannotBeChangedUnderAnOpenInstrument) {
    int id = open_gpib(5);
    EXPECT_EQ(tovrin_platform_gpib_library("/elsewhere/libgpib.so.0"), TOVRIN_ERR_LIBRARY_IN_USE);
    EXPECT_EQ(query(id, "*IDN?"), kSimulatedIdentity);
}

// Run by ctest with LD_LIBRARY_PATH naming a folder whose libgpib.so.0 is a
// link to the simulated meter: the default name through the normal search.
TEST(DefaultLoaderPath, LoadsLibgpibSoByItsSoname) {
    if (std::getenv("TOVRIN_TEST_DEFAULT_LOADER") == nullptr) {
        GTEST_SKIP() << "run through ctest (e2e_default_loader_path)";
    }
    tovrin_sim_reset();
    ASSERT_EQ(tovrin_platform_gpib_library(nullptr), 0);
    char identity[tovrin_MAX_CMD] = {};
    int id = 0;
    ASSERT_EQ(tovrin_init_gpib(9, kT3s, TOVRIN_RESET_OFF, identity, &id), 0);
    EXPECT_STREQ(identity, kSimulatedIdentity);
    EXPECT_EQ(tovrin_close(id), 0);
}

}  // namespace
}  // namespace tovrin::e2e
