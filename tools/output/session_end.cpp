#include "output/session_end.h"

#include "connection/interruption.h"
#include "output/wire_log.h"

namespace tovrin::cli {

int end_session(Session& session, int exit_status) {
    bool stopped = interrupted();
    // Before the wire log: its last words are the local and the close.
    if (stopped) session.return_to_local_and_close();
    print_wire_log(session);
    return stopped ? interrupted_exit_status() : exit_status;
}

}  // namespace tovrin::cli
