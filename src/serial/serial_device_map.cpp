#include "serial/serial_device_map.h"

#include <cstring>

#include "serial/serial_port.h"
#include "serial/serial_port_backend.h"

namespace tovrin::serial {

namespace {
// An empty entry means the default device.
char mapped_devices[kLastComPort + 1][kMaxSerialDevicePath + 1] = {};

bool valid_port(int port) {
    return port >= kFirstComPort && port <= kLastComPort;
}
}  // namespace

int map_serial_device(int port, const char* path) {
    if (!valid_port(port)) return -1;
    char* entry = mapped_devices[port];
    if (path == nullptr || path[0] == '\0') {
        entry[0] = '\0';
        return 0;
    }
    std::size_t length = strnlen(path, kMaxSerialDevicePath + 1);
    if (length > static_cast<std::size_t>(kMaxSerialDevicePath)) return -2;
    std::memcpy(entry, path, length);
    entry[length] = '\0';
    return 0;
}

const char* serial_device_path(int port) {
    if (!valid_port(port)) return "";
    return mapped_devices[port][0] != '\0' ? mapped_devices[port] : default_serial_device(port);
}

void reset_serial_device_map() {
    for (char* entry : mapped_devices) entry[0] = '\0';
}

}  // namespace tovrin::serial
