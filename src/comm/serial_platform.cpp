// tovrin_platform_serial_device: which device a COM port number opens.
#include "comm/serial_device_map.h"
#include "tovrin.h"

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_platform_serial_device(int COMPort,
                                                                    const char* devicePath) {
    // A port that is open keeps its device; the mapping applies at its next open.
    return tovrin::comm::map_serial_device(COMPort, devicePath);
}
