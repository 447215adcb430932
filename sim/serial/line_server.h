// The serial front of this platform: on a new pty (POSIX) or on a named COM
// port (Windows), the same meters and protocol behind either.
#pragma once

#ifdef _WIN32
#include "serial/com_port_server.h"
#else
#include "serial/pty_server.h"
#endif

namespace tovrin::sim {

#ifdef _WIN32
using LineServer = ComPortServer;
using LineServerOptions = ComPortServerOptions;
#else
using LineServer = PtyServer;
using LineServerOptions = PtyServerOptions;
#endif

}  // namespace tovrin::sim
