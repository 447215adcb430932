#include "exchange/transport.h"

#include "core/exported_call.h"
#include "exchange/record_source.h"
#include "tovrin.h"

namespace tovrin::exchange {

namespace {

// The route of a bus the driver was built without: no slot is open on it,
// so every exchange is refused (232) before anything touches a bus.
class UnopenedBus final : public Transport {
public:
    UnopenedBus(int kind, const char* name) : kind_(kind), name_(name) {}
    int interface_kind() const override { return kind_; }
    const char* bus_name() const override { return name_; }
    bool slot_open(int) const override { return false; }
    int send_command(int, const char*, std::size_t) override { return TOVRIN_ERR_NOT_OPEN; }
    int send_query(int, const char*, std::size_t, char*) override { return TOVRIN_ERR_NOT_OPEN; }
    MeasurementEvent wait_event(int, EventCursor&) override {
        return MeasurementEvent{.kind = MeasurementEvent::kFailure, .code = TOVRIN_ERR_NOT_OPEN};
    }
    bool quiet_is_a_timeout() const override { return false; }
    bool clears_event_status_after_abort() const override { return false; }
    RecordSource& record_source() override { return no_records_; }
    const char* firmware_revision(int) const override { return nullptr; }
    void close(int) override {}

private:
    class NoRecords final : public RecordSource {
    public:
        const ReadoutRules& rules() const override { return rules_; }
        int begin(int) override { return TOVRIN_ERR_NOT_OPEN; }
        RecordStep next(int, char*, std::size_t) override {
            return RecordStep{.kind = RecordStep::kFailure, .code = TOVRIN_ERR_NOT_OPEN};
        }

    private:
        ReadoutRules rules_{
            .failures_in_row = 1, .failure_without_records = 0, .count_on_failure = false};
    };

    int kind_;
    const char* name_;
    NoRecords no_records_;
};

UnopenedBus unopened[2] = {{tovrin_GPIB, "GPIB"}, {tovrin_SERIAL, "RS-232"}};
Transport* registered[2] = {nullptr, nullptr};
Transport* overrides[2] = {nullptr, nullptr};

int index_of(int kind) {
    return kind == tovrin_SERIAL ? tovrin_SERIAL : tovrin_GPIB;
}

void update_route(int index) {
    detail::routes[index] = overrides[index] != nullptr ? overrides[index] : registered[index];
}

// The bus of a failure's detail: that of the call's route.
const char* name_of_call_bus() {
    return current_transport().bus_name();
}

[[maybe_unused]] const bool buses_named = (core::name_buses_with(name_of_call_bus), true);

}  // namespace

namespace detail {
// Constant-initialised, so that routes registering while the driver loads
// find it ready whatever the order of the files' initialisation.
Transport* routes[2] = {nullptr, nullptr};

Transport& unopened_route(int kind) {
    return unopened[index_of(kind)];
}
}  // namespace detail

void register_transport(Transport& route) {
    const int index = index_of(route.interface_kind());
    registered[index] = &route;
    update_route(index);
}

void select_transport(Transport& route) {
    register_transport(route);
    core::open_selects_interface(route.interface_kind());
}

void set_transport(int kind, Transport* transport) {
    const int index = index_of(kind);
    overrides[index] = transport;
    update_route(index);
}

}  // namespace tovrin::exchange
