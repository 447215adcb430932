// The subcommands that talk SCPI directly: idn, send, query.
#pragma once

#include <cstddef>
#include <string>

#include "connection/session.h"
#include "tovrin.h"

namespace tovrin::cli {

int run_idn(Session& session);
int run_send(Session& session, const std::string& text);
int run_query(Session& session, const std::string& text);

// The longest text the driver sends in one message.
inline constexpr std::size_t kLongestScpiText = tovrin_MAX_CMD;

// On the open session: sends a command, then reads the error queue, which
// alone tells whether the meter took it; or sends a query and prints its
// answer. Failures are reported; 0 or the exit status 1.
int send_and_check(Session& session, const std::string& text);
int query_and_print(Session& session, const std::string& text);

}  // namespace tovrin::cli
