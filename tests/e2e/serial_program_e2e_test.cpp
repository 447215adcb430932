// tovrin-sim as other programs use it: started with its options, it prints
// the pty's path first, serves the driver there (and through --link) and
// ends cleanly on SIGTERM.
#ifdef TOVRIN_SIM_PROGRAM
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tovrin.h"

extern char** environ;

namespace tovrin::e2e {
namespace {

class SimProgram : public ::testing::Test {
protected:
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        tovrin_platform_serial_device(1, nullptr);
    }

    // Starts tovrin-sim with arguments; returns the first line it prints.
    std::string start(std::vector<std::string> arguments) {
        int pipe_ends[2];
        EXPECT_EQ(pipe(pipe_ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        arguments.insert(arguments.begin(), TOVRIN_SIM_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, TOVRIN_SIM_PROGRAM, &actions, nullptr, argv.data(), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_ends[1]);
        out_ = pipe_ends[0];
        std::string line;
        char byte = 0;
        pollfd entry{.fd = out_, .events = POLLIN, .revents = 0};
        while (poll(&entry, 1, 5000) > 0 && read(out_, &byte, 1) == 1 && byte != '\n') line += byte;
        return line;
    }

    // Sends SIGTERM; the exit status.
    int stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
};

TEST_F(SimProgram, ServesTheDriverOnThePtyItPrints) {
    std::string link = ::testing::TempDir() + "tovrin_sim_com1_" + std::to_string(getpid());
    std::string path = start(
        {"--meter", "3,7", "--meter", "12,4", "--bcc", "--resistance", "0.25", "--link", link});
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), path);

    // Through the link, as Wine's dosdevices would reach it.
    ASSERT_EQ(tovrin_platform_serial_device(1, link.c_str()), 0);
    char identity[tovrin_MAX_CMD] = {};
    int id = 0;
    ASSERT_EQ(tovrin_init_serial(1, 19200, 3.0, 1, 12, 4, identity, TOVRIN_RESET_ON, &id), 0);
    EXPECT_STREQ(identity, "TOVRIN,SIMULATED METER,0,1.0");
    ASSERT_EQ(tovrin_meas_start(id), 0);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    EXPECT_EQ(tovrin_meas_read(id, &value, unit), 0);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_EQ(tovrin_close(id), 0);

    EXPECT_EQ(stop(), 0);
    struct stat gone {};
    EXPECT_NE(lstat(link.c_str(), &gone), 0) << "the link outlived the program";
}

TEST_F(SimProgram, RefusesAMeterAddressOutOfRange) {
    EXPECT_EQ(start({"--meter", "16,1"}), "");
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

}  // namespace
}  // namespace tovrin::e2e
#endif  // TOVRIN_SIM_PROGRAM
