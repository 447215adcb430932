// Placeholder until the serial block protocol lands: no serial slot is open,
// so every exchange over RS-232 reports 232.
#include "comm/serial_slots.h"
#include "comm/transport.h"
#include "core/driver_state.h"

namespace tovrin::comm {

namespace {
class NoSerialRoute final : public Transport {
public:
    bool slot_open(int) const override { return false; }
    int send_command(int, const char*, std::size_t) override { return TOVRIN_ERR_NOT_OPEN; }
    int send_query(int, const char*, std::size_t, char*) override { return TOVRIN_ERR_NOT_OPEN; }
};
NoSerialRoute no_serial_route;
}  // namespace

Transport& serial_transport() { return no_serial_route; }

int serial_open_slot(int, int, int, int) {
    core::state.driver_status = TOVRIN_ERR_OPEN;
    return -1;
}
int serial_close_slot(int) { return core::state.driver_status; }
int serial_require_open(int) {
    core::state.driver_status = TOVRIN_ERR_NOT_OPEN;
    return -1;
}

}  // namespace tovrin::comm
