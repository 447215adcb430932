// tovrin demo: an end-to-end session against the simulated meter that prints
// each step.
#pragma once

#include "connection/session.h"

namespace tovrin::cli {

int run_demo(Session& session);

}  // namespace tovrin::cli
