// Prints the message of each status value given as an argument, one
// "<value>\t<message>" line each, for check_error_messages.py. With
// "--size N" first the messages are written into N-byte buffers by the
// driver's composer itself, to hold its cut against the description's.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "core/status_message.h"
#include "tovrin.h"

int main(int argc, char** argv) {
    int first = 1;
    std::size_t size = 0;
    if (argc > 2 && std::strcmp(argv[1], "--size") == 0) {
        size = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
        first = 3;
    }
    for (int index = first; index < argc; ++index) {
        int value = static_cast<int>(std::strtol(argv[index], nullptr, 10));
        char message[tovrin_MAX_CMD] = {};
        int status = 0;
        if (size == 0) {
            status = tovrin_error_message(value, message);
        } else if (size <= sizeof message) {
            tovrin::core::write_status_message(value, message, size);
        } else {
            status = -1;
        }
        if (status != 0) {
            std::cerr << value << ": status " << status << "\n";
            return 1;
        }
        std::cout << value << "\t" << message << "\n";
    }
    return 0;
}
