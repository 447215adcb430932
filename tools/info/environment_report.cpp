/*
 * Collects the probes' answers into one EnvironmentReport and prints it as labelled lines or as a
 * single JSON object. gather_environment leaves the connection empty; a caller that talks to an
 * instrument fills it in before calling a printer, and the printers leave that section out
 * otherwise. Both printers only read the report and share its conventions: an empty gpib_advice
 * means that GPIB is usable, and an empty error means that a port could be looked at. Small
 * helpers turn each library, port and connection into text or into a finished JSON object, which
 * the printers then put together.
 */
#include "info/environment_report.h"

#include "connection/sim_control.h"
#include "info/gpib_required_calls.h"
#include "output/json_text.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// COM1 to this number are probed one by one. The Windows probe lists the other ports from COM5, so
// the two ranges have to change together or ports are missed or listed twice.
constexpr int kComPorts = 4;
// Named beside the NI-488.2 calls when the simulated front is looked at.
const std::vector<std::string> kSimControlCalls = {"tovrin_sim_reset", "tovrin_sim_set_present"};

std::string driver_version() {
    char driver[tovrin_MAX_CMD] = {};
    char instrument[tovrin_MAX_CMD] = {};
    // With no instrument open the call still writes the driver's version.
    tovrin_revision_query(1, driver, instrument);
    return driver;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    // The separator goes in only once there is text before it: "a" and "b" with ", " give "a, b",
    // and an empty list gives an empty string.
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

// For plain strings, which are encoded here one by one. Finished JSON objects go through joined
// instead, since encoding them again would turn them into string values.
std::string json_array(const std::vector<std::string>& items) {
    std::string json = "[";
    // A size above 1 means that something already follows the opening bracket, so the first item
    // gets no comma.
    for (const std::string& item : items) json += (json.size() > 1 ? "," : "") + json_string(item);
    return json + "]";
}

// Loading is not enough: a library that lacks a needed call counts as unusable too.
bool usable(const LibraryProbe& probe) {
    return probe.found && probe.missing.empty();
}

// "found at P, with every call the driver needs" / "not found: why".
std::string library_text(const LibraryProbe& probe) {
    if (!probe.found) return "not found: " + probe.error;
    // The path is empty when the system could not tell the module's file; the name that was asked
    // for then stands in.
    std::string text = "found at " + (probe.path.empty() ? probe.name : probe.path);
    if (probe.missing.empty()) return text + ", with every call the driver needs";
    return text + ", but it lacks " + joined(probe.missing, ", ") + ": the driver cannot use it";
}

std::string serial_text(const SerialDeviceProbe& port) {
    // The error is tested before existence, because a failed look says nothing about whether the
    // port exists.
    if (!port.error.empty()) return "cannot be looked at: " + port.error;
    if (!port.exists) return "does not exist";
    std::string text = port.character_device ? "character device" : "not a character device";
    // Without an owner (Windows) the mode holds the system's device name,
    // and who may open the port is not known before it is opened.
    if (port.owner.empty()) return port.mode.empty() ? text : text + " (" + port.mode + ")";
    // An owner "root" and a group "dialout" add ", root:dialout" and the mode, then whether the
    // user may open the port and is in that group. The two are told apart because either can hold
    // without the other.
    text += ", " + port.owner + ":" + port.group + " " + port.mode;
    text += port.may_open ? ", you may open it" : ", you may not open it for reading and writing";
    return text + (port.in_group ? ", you are in group " : ", you are not in group ") + port.group;
}

std::string library_json(const LibraryProbe& probe) {
    JsonObject json;
    json.text("name", probe.name).boolean("found", probe.found);
    // Readers should test "found" first: a found library has "path" and "missing", the other has
    // only "error".
    if (probe.found) {
        json.text("path", probe.path).raw("missing", json_array(probe.missing));
    } else {
        json.text("error", probe.error);
    }
    return json.str();
}

std::string serial_json(const SerialDeviceProbe& port) {
    JsonObject json;
    json.integer("port", port.port).text("device", port.device).boolean("mapped", port.mapped);
    json.boolean("exists", port.exists);
    if (!port.error.empty()) json.text("error", port.error);
    // The access fields appear only for an existing port, so a consumer never gets values for a
    // device that is not there. An error is written independently of this.
    if (port.exists) {
        json.boolean("character_device", port.character_device)
            .text("owner", port.owner)
            .text("group", port.group)
            .text("mode", port.mode)
            .boolean("may_open", port.may_open)
            .boolean("in_group", port.in_group);
        std::string advice = serial_access_advice(port);
        if (!advice.empty()) json.text("fix", advice);
    }
    return json.str();
}

std::string connection_json(const ConnectionReport& connection) {
    JsonObject json;
    json.text("where", connection.where).boolean("opened", connection.opened);
    // As with libraries, "opened" tells which keys follow: what the instrument said, or the status
    // of the failed open.
    if (connection.opened) {
        json.text("identity", connection.identity)
            .text("firmware_revision", connection.firmware_revision);
    } else {
        json.integer("status", connection.status).text("status_text", connection.status_text);
        if (!connection.detail.empty()) json.text("detail", connection.detail);
    }
    return json.str();
}

}  // namespace

EnvironmentReport gather_environment(const ConnectionOptions& options, bool serial_sim_in_process) {
    EnvironmentReport report{
        .tool_version = TOVRIN_TOOL_VERSION,
        .driver_version = driver_version(),
        .driver_file = driver_library_file(),
        .operating_system = operating_system(),
        .gpib_libraries = probe_gpib_libraries(),
        .gpib_advice = {},
        .serial_ports = {},
        .other_serial_devices = other_serial_devices(),
        .sim_front = probe_library_file(simulated_gpib_library_path(), kSimControlCalls),
        .sim_server = simulator_server_path(),
        .sim_server_present = false,
        .serial_sim_in_process = serial_sim_in_process,
        .connection = std::nullopt,
    };
    // The driver takes the first library that loads.
    const LibraryProbe* taken = nullptr;
    // The first library found decides, even if a later one is complete: when ni4882.dll loads but
    // lacks a call, advice is given although gpib-32.dll would pass. The pointer refers into the
    // report's vector, which must not grow while it is in use.
    for (const LibraryProbe& probe : report.gpib_libraries) {
        if (probe.found) {
            taken = &probe;
            break;
        }
    }
    if (taken == nullptr || !usable(*taken)) report.gpib_advice = gpib_install_advice();
    for (int port = 1; port <= kComPorts; ++port) {
        // Only the port named in the options gets the given device. With serial port 3 and device
        // \\.\COM12, the entry for COM3 looks at COM12 and is marked as mapped; the others use
        // their default device.
        bool mapped = port == options.serial_port && !options.serial_device.empty();
        report.serial_ports.push_back(probe_serial_device(
            port, mapped ? options.serial_device : default_serial_device(port), mapped));
    }
    report.sim_server_present = file_exists(report.sim_server);
    return report;
}

void print_environment_text(const EnvironmentReport& report, std::ostream& out) {
    out << "tovrin\n"
        << "  tool version: " << report.tool_version << "\n"
        << "  driver version: " << report.driver_version << "\n"
        << "  driver file: " << (report.driver_file.empty() ? "unknown" : report.driver_file)
        << "\n"
        << "  operating system: " << report.operating_system << "\n";
    out << "NI-488.2 library (GPIB)\n";
    for (const LibraryProbe& probe : report.gpib_libraries) {
        out << "  " << probe.name << ": " << library_text(probe) << "\n";
    }
    // Advice is present exactly when the library the driver would take is missing or incomplete.
    if (!report.gpib_advice.empty()) {
        out << "  to use GPIB: " << report.gpib_advice << "\n"
            << "  without hardware: --sim uses the simulated meter\n";
    }
    out << "Serial ports (RS-232)\n";
    for (const SerialDeviceProbe& port : report.serial_ports) {
        out << "  COM" << port.port << " " << port.device << (port.mapped ? " (--device)" : "")
            << ": " << serial_text(port) << "\n";
        std::string advice = serial_access_advice(port);
        if (!advice.empty()) out << "    fix: " << advice << "\n";
    }
    out << "  other serial devices: "
        << (report.other_serial_devices.empty() ? "none"
                                                : joined(report.other_serial_devices, ", "))
        << (report.other_serial_devices.empty() ? "" : " (use one with --serial N --device PATH)")
        << "\n";
    out << "Simulated meter\n"
        << "  GPIB front: " << library_text(report.sim_front) << "\n"
        << "  tovrin-sim: " << report.sim_server
        << (report.sim_server_present ? " (present)" : " (not found)") << "\n"
        << "  serial meter inside this tool: "
        << (report.serial_sim_in_process ? "yes (--sim --serial N)" : "no") << "\n";
    // This section comes last so that a report without an instrument can end here; the dereference
    // below depends on this test.
    if (!report.connection) return;
    const ConnectionReport& connection = *report.connection;
    out << "Instrument\n  where: " << connection.where << "\n";
    if (connection.opened) {
        out << "  identity: " << connection.identity << "\n"
            << "  firmware revision: " << connection.firmware_revision << "\n";
    } else {
        out << "  open failed: " << connection.status_text << "\n";
        if (!connection.detail.empty()) out << "  detail: " << connection.detail << "\n";
    }
}

void print_environment_json(const EnvironmentReport& report, std::ostream& out) {
    std::vector<std::string> libraries;
    // Each element is already a complete JSON object, so the lists are joined with commas and
    // bracketed as they are.
    for (const LibraryProbe& probe : report.gpib_libraries)
        libraries.push_back(library_json(probe));
    std::vector<std::string> ports;
    for (const SerialDeviceProbe& port : report.serial_ports) ports.push_back(serial_json(port));
    JsonObject gpib;
    gpib.raw("libraries", "[" + joined(libraries, ",") + "]");
    // Derived from the advice rather than from the list, so both report forms agree on whether
    // GPIB can be used.
    gpib.boolean("usable", report.gpib_advice.empty());
    if (!report.gpib_advice.empty()) gpib.text("install", report.gpib_advice);
    JsonObject serial;
    serial.raw("ports", "[" + joined(ports, ",") + "]")
        .raw("other_devices", json_array(report.other_serial_devices));
    JsonObject sim;
    sim.raw("gpib_front", library_json(report.sim_front))
        .text("server", report.sim_server)
        .boolean("server_present", report.sim_server_present)
        .boolean("serial_in_process", report.serial_sim_in_process);
    JsonObject json;
    json.text("tool_version", report.tool_version)
        .text("driver_version", report.driver_version)
        .text("driver_file", report.driver_file)
        .text("operating_system", report.operating_system)
        .raw("gpib", gpib.str())
        .raw("serial", serial.str())
        .raw("simulator", sim.str());
    // Without an instrument the key is absent, not null.
    if (report.connection) json.raw("connection", connection_json(*report.connection));
    out << json.str() << "\n";
}

}  // namespace tovrin::cli
