// A bus route of the message exchange. The GPIB route writes and reads
// through the slot's device descriptor; the serial route wraps messages in
// the addressed block protocol. interface_kind picks the route for every
// exchange; tests put a fake route in place.
#pragma once

#include <cstddef>

namespace tovrin::comm {

class Transport {
public:
    virtual ~Transport() = default;

    // Whether slot names an open instrument on this bus. Never reads past the
    // bus's slot table, whatever the number.
    virtual bool slot_open(int slot) const = 0;

    // Sends message (length bytes, the text with its line feed). Returns 0 or
    // the driver code of the failure.
    virtual int send_command(int slot, const char* message, std::size_t length) = 0;

    // Sends message and reads the answer into answer (tovrin_MAX_CMD bytes)
    // as a text without its closing line end. Returns 0 or the driver code.
    virtual int send_query(int slot, const char* message, std::size_t length, char* answer) = 0;
};

// The route that interface_kind selects.
Transport& current_transport();

// Replaces the route of one interface kind; nullptr restores the built-in
// one. Tests only.
void set_transport(int interface_kind, Transport* transport);

// The built-in routes.
Transport& gpib_transport();
Transport& serial_transport();

}  // namespace tovrin::comm
