// Telling the user what failed: the step, the status with its text, what
// the driver knows of the failure, and (where the meter may know why) the
// meter's own error queue, read with SYST:ERR? after the failure:
//
//   tovrin: sending "BOGUS" failed: the meter refused it
//   tovrin:   the meter says: -113,"Undefined header"
#pragma once

#include <string>
#include <vector>

#include "connection/session.h"
#include "output/status_description.h"

namespace tovrin::cli {

// Opens the session, printing the failure when it does not open (with the
// exit status for it in exit_status).
bool open_or_report(Session& session, int& exit_status);

// Prints the failure of `what` with status on the open (or opening) session
// to stderr, with a hint of the caller's when it has one. Returns the
// tool's exit status for it (1).
int report_failure(Session& session, const std::string& what, int status,
                   const std::string& hint = {});

// report_failure for a step whose caller passes the status on: returns it.
int report_step_failure(Session& session, const std::string& what, int status,
                        const std::string& hint = {});

// The same for a status that did not come from the meter (an analysis of
// the data, say): no queue to read.
int report_local_failure(const std::string& what, int status);

// After commands the meter may refuse where the tool cannot check the value
// (it takes no answer): reads the error queue and, when it holds entries,
// reports that the meter refused `what`. Returns 0 or the exit status 1.
int check_meter_took(Session& session, const std::string& what);

// Prints entries of the meter's error queue as "the meter says" lines.
void print_meter_errors(const std::vector<std::string>& entries);

}  // namespace tovrin::cli
