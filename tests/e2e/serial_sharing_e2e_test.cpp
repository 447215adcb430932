// A serial line as a test station shares it: two programs, two lines with a
// meter at the same address each, two meters on one line that hangs up. In
// real time, on real ptys, with a second process where there is one.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "e2e/serial_sim_session.h"

namespace tovrin::e2e {
namespace {

constexpr MeterAddress kFactoryAddress{.group = 1, .user = 2};
constexpr MeterAddress kSecondMeter{.group = 3, .user = 4};

struct ProgramRun {
    int exit_status;
    std::string output;
};

// The command-line tool in a process of its own: "tovrin <arguments> idn"
// on COM1 mapped to device.
ProgramRun identify_from_another_process(const std::string& device) {
    const std::string command = std::string(TOVRIN_TEST_BIN_DIR) + "/tovrin --serial 1 --device " +
                                device + " --group 1 --user 2 --timeout 2 idn 2>&1";
    ProgramRun run{.exit_status = -1, .output = ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) {
        run.output += chunk.data();
    }
    const int status = pclose(pipe);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class SerialSharing : public SerialSimSession {};

// POSIX lets a second process open the tty, and the two would read each
// other's answers: the port is refused to it while this one has it open.
TEST_F(SerialSharing, APortOpenInOneProcessIsRefusedToAnother) {
    start_line({kFactoryAddress});
    const int id = open_serial(kFactoryAddress, 0);
    ProgramRun refused = identify_from_another_process(server_.device_path());
    EXPECT_NE(refused.exit_status, 0) << refused.output;
    EXPECT_NE(refused.output.find("error -101 (COM_ERR_OPEN)"), std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find(server_.device_path() + ": the port is in use by another process"),
              std::string::npos)
        << refused.output;
    // This process's meter never saw the other's message.
    EXPECT_EQ(received(kFactoryAddress), (std::vector<std::string>{"*IDN?\n"}));
    EXPECT_EQ(query(id, "*IDN?"), kSerialIdentity);

    close_all();
    ProgramRun after = identify_from_another_process(server_.device_path());
    EXPECT_EQ(after.exit_status, 0) << after.output;
    EXPECT_NE(after.output.find(kSerialIdentity), std::string::npos) << after.output;
}

// Two lines, each with a meter at the factory address: two instruments, each
// answering for its own line.
TEST_F(SerialSharing, TheSameAddressOnTwoLinesIsTwoInstruments) {
    start_line({kFactoryAddress});
    sim::PtyServer second_line;
    std::string error;
    sim::PtyServerOptions options;
    options.meters = {kFactoryAddress};
    ASSERT_TRUE(second_line.start(options, error)) << error;
    ASSERT_EQ(tovrin_platform_serial_device(2, second_line.device_path().c_str()), 0);

    const int on_first = open_serial(kFactoryAddress, 0);
    char identity[tovrin_MAX_CMD] = {};
    int on_second = 0;
    ASSERT_EQ(tovrin_init_serial(2, kBaudRate, kAnswerTimeout, 0, kFactoryAddress.group,
                                 kFactoryAddress.user, identity, 0, &on_second),
              0);
    EXPECT_NE(on_second, on_first);
    ASSERT_EQ(tovrin_send_scpi(on_first, ":SENS:CORR:TCOM:MAN 21.5"), 0);
    ASSERT_EQ(tovrin_send_scpi(on_second, ":SENS:CORR:TCOM:MAN 37.25"), 0);
    double first_celsius = 0.0;
    double second_celsius = 0.0;
    EXPECT_EQ(tovrin_get_temp(on_first, &first_celsius), 0);
    EXPECT_EQ(tovrin_get_temp(on_second, &second_celsius), 0);
    EXPECT_EQ(first_celsius, 21.5);
    EXPECT_EQ(second_celsius, 37.25);
    EXPECT_EQ(second_line.received(kFactoryAddress).size(), 3u);  // *IDN?, the set, the query

    ASSERT_EQ(tovrin_close(on_second), 0);
    second_line.stop();
    tovrin_platform_serial_device(2, nullptr);
}

// Two meters on one line that hangs up: the next open of either opens the
// line anew (on the device COM1 now names), and the other meter's slot goes
// on over the new line.
TEST_F(SerialSharing, AHungUpLineIsOpenedAnewByTheNextOpenForEveryMeterOnIt) {
    start_line({kFactoryAddress, kSecondMeter});
    const int first = open_serial(kFactoryAddress, 0);
    const int second = open_serial(kSecondMeter, 0);
    ASSERT_TRUE(server_.inject_fault(kFactoryAddress, sim::SerialFault::kHangUp, 1));
    char answer[tovrin_MAX_CMD] = {};
    EXPECT_NE(tovrin_receive_scpi(first, "*IDN?", answer), 0);
    char detail[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_error_detail(detail), 0);
    EXPECT_NE(std::string(detail).find("the line hung up"), std::string::npos) << detail;

    ASSERT_EQ(tovrin_platform_serial_device(kComPort, server_.device_path().c_str()), 0);
    int status = -1;
    EXPECT_EQ(try_open(kFactoryAddress, 0, status), first);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(query(second, "*IDN?"), kSerialIdentity);
    EXPECT_EQ(query(first, "*IDN?"), kSerialIdentity);
}

}  // namespace
}  // namespace tovrin::e2e
