// `tovrin info`: what a user pastes into a support request. Gathered from
// the probes (environment_probe.h) and, when asked, one open instrument;
// printed as labelled lines or as one JSON object.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "connection/connection_options.h"
#include "info/environment_probe.h"

namespace tovrin::cli {

struct ConnectionReport {
    std::string where = {};
    bool opened = false;
    std::string identity = {};
    std::string firmware_revision = {};
    int status = 0;  // the open's, when it failed
    std::string status_text = {};
    std::string detail = {};  // the driver's detail of the failure
};

struct EnvironmentReport {
    std::string tool_version = {};
    std::string driver_version = {};
    std::string driver_file = {};
    std::string operating_system = {};
    std::vector<LibraryProbe> gpib_libraries = {};
    std::string gpib_advice = {};  // empty when a usable library was found
    std::vector<SerialDeviceProbe> serial_ports = {};
    std::vector<std::string> other_serial_devices = {};
    LibraryProbe sim_front = {};
    std::string sim_server = {};
    bool sim_server_present = false;
    bool serial_sim_in_process = false;
    std::optional<ConnectionReport> connection = {};
};

// Everything but the connection, for the COM port mapping of options.
EnvironmentReport gather_environment(const ConnectionOptions& options, bool serial_sim_in_process);

void print_environment_text(const EnvironmentReport& report, std::ostream& out);
void print_environment_json(const EnvironmentReport& report, std::ostream& out);

}  // namespace tovrin::cli
