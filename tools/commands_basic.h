// The subcommands that talk SCPI directly: idn, send, query.
#pragma once

#include <string>

#include "session.h"

namespace tovrin::cli {

int run_idn(Session& session);
int run_send(Session& session, const std::string& text);
int run_query(Session& session, const std::string& text);

// Opens the session, printing the failure when it does not open.
bool open_or_report(Session& session, int& exit_status);

}  // namespace tovrin::cli
