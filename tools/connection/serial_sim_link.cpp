/*
 * Starts a simulated meter on a pseudo-terminal inside this process and hands back what the caller
 * needs to use it: the device path to open, an owner that keeps the server alive, and controls
 * bound to it. Builds without the simulator get a variant that just sets an error and returns
 * false.
 */
#include "connection/serial_sim_link.h"

#ifdef TOVRIN_CLI_HAS_SERIAL_SIM
#include "serial/pty_server.h"
#endif

namespace tovrin::cli {

#ifdef TOVRIN_CLI_HAS_SERIAL_SIM

bool start_serial_sim(const ConnectionOptions& options, std::shared_ptr<void>& server,
                      std::string& device, SimControl& control, std::string& error) {
    using sim::MeterAddress;
    using sim::PtyServer;
    auto pty = std::make_shared<PtyServer>();
    sim::PtyServerOptions serving{
        .meters = {MeterAddress{.group = options.group_address, .user = options.user_address}},
        .block_check = options.block_check,
        .time_scale = 1.0,
        .link_path = {}};
    // On failure device, control and server are left as they were.
    if (!pty->start(serving, error)) {
        error = "cannot start the simulated serial meter: " + error;
        return false;
    }
    device = pty->device_path();
    // One meter on the line: std::nullopt names it in the controls.
    PtyServer* line = pty.get();
    MeterAddress address{.group = options.group_address, .user = options.user_address};
    // The callbacks hold a plain pointer and do not keep the server alive, so the controls may be
    // used only while the owner exists.
    control.bind(SimControl::Backend{
        .set_resistance = [line](double ohm) { return line->set_resistance({}, ohm); },
        .set_temperature = [line](double c) { return line->set_temperature({}, c); },
        .set_time_scale = [line](double factor) { return line->set_time_scale(factor); },
        .received = [line, address] { return line->received(address); },
        .set_present = {},  // no GPIB bus behind it
    });
    // Moving the pointer does not move the object, so the callbacks stay valid, and the
    // type-erased owner still destroys it as a PtyServer.
    server = std::move(pty);
    return true;
}

#else

bool start_serial_sim(const ConnectionOptions&, std::shared_ptr<void>&, std::string&, SimControl&,
                      std::string& error) {
#ifdef _WIN32
    error =
        "--serial with --sim is not available on Windows (there is no pty): serve the "
        "simulated meter with tovrin-sim --port on one end of a null-modem pair and open "
        "the other end with --serial N --device \\\\.\\COMn";
#else
    error = "this build has no simulated serial meter";
#endif
    return false;
}

#endif

}  // namespace tovrin::cli
