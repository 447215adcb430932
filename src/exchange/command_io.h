// How the driver sends its commands: format the pattern into command_buffer,
// then hand it to the message exchange. Every result is a code.
#pragma once

#include <initializer_list>

#include "core/command_format.h"

namespace tovrin::exchange {

// Sends one command. Returns 0, 238 when the formatted text does not fit
// (nothing sent), or the exchange's code.
int send_command(int instrumentID, const char* pattern,
                 std::initializer_list<core::CommandArg> args = {});

// Sends one query; the answer lands in command_buffer. Returns as
// send_command.
int query_command(int instrumentID, const char* pattern,
                  std::initializer_list<core::CommandArg> args = {});

// The commands of one call, in order: each is sent only while every one
// before it succeeded, and code() is 0 or the code of the first that failed.
class CommandSequence {
public:
    explicit CommandSequence(int instrumentID) : instrumentID_(instrumentID) {}

    CommandSequence& send(const char* pattern, std::initializer_list<core::CommandArg> args = {}) {
        if (code_ == 0) code_ = send_command(instrumentID_, pattern, args);
        return *this;
    }

    int code() const { return code_; }

private:
    int instrumentID_;
    int code_ = 0;
};

}  // namespace tovrin::exchange
