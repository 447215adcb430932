#include "soak/sim_program.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tovrin::soak {

namespace {

constexpr int kFirstLineMilliseconds = 5000;

}  // namespace

std::string SimProgram::start(const std::string& program, std::vector<std::string> arguments) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    if (spawned != 0) pid_ = -1;
    std::string line;
    char byte = 0;
    pollfd entry{.fd = pipe_ends[0], .events = POLLIN, .revents = 0};
    while (pid_ > 0 && poll(&entry, 1, kFirstLineMilliseconds) > 0 &&
           read(pipe_ends[0], &byte, 1) == 1 && byte != '\n') {
        line += byte;
    }
    // Nothing more is read from it; its later output goes nowhere.
    close(pipe_ends[0]);
    return line;
}

void SimProgram::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace tovrin::soak
