#include "serial/serial_failure_causes.h"

#include "core/failure_detail.h"
#include "serial/serial_port.h"

namespace tovrin::serial {

void note_no_answer(int port) {
    core::note_cause("no answer within ");
    core::add_to_cause(com_port_timeout(port));
    core::add_to_cause(" s; the meter may have refused the query (see its error queue)");
}

void note_naks(const char* text, int count) {
    core::note_cause(text);
    core::add_to_cause(static_cast<long long>(count));
    core::add_to_cause(" NAKs");
}

}  // namespace tovrin::serial
