// tovrin-sim as a program of its own, so that the soak measures the driver
// alone in this process: started with its options, it prints its pty's
// path first and serves until stopped.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tovrin::soak {

class SimProgram {
public:
    SimProgram() = default;
    SimProgram(const SimProgram&) = delete;
    SimProgram& operator=(const SimProgram&) = delete;
    ~SimProgram() { stop(); }

    // Starts program with arguments; the pty's path, or "" when it did not
    // print one within a few seconds.
    std::string start(const std::string& program, std::vector<std::string> arguments);
    // Ends the program (SIGTERM) and waits for it. Idempotent.
    void stop();

private:
    pid_t pid_ = -1;
};

}  // namespace tovrin::soak
