/*
 * Switches between a simulated and a manual bench by whether two function pointers are set. The
 * constructor looks both up in the given library and throws if either is missing, so a constructed
 * object has both or neither. Placing a part and waiting each test their own pointer, and fall
 * back to a console prompt or a real sleep when it is null.
 */
#include "bench.hpp"

#include <dlfcn.h>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace {

template <typename Function>
Function* find(void* library, const char* name) {
    // POSIX: a data pointer from dlsym converts to a function pointer.
    return reinterpret_cast<Function*>(dlsym(library, name));
}

}  // namespace

Bench::Bench(const std::string& simLibrary) {
    if (simLibrary.empty()) return;
    void* library = dlopen(simLibrary.c_str(), RTLD_NOW);
    if (library != nullptr) {
        setResistance_ = find<int(int, double)>(library, "tovrin_sim_set_resistance");
        advanceClock_ = find<int(double)>(library, "tovrin_sim_advance_clock");
    }
    if (setResistance_ == nullptr || advanceClock_ == nullptr) {
        throw std::runtime_error(simLibrary + ": no simulated meter's control calls");
    }
}

void Bench::placePart(int number, double ohm) const {
    if (setResistance_ != nullptr) {
        setResistance_(-1, ohm);
        return;
    }
    std::cout << "put part " << number << " on the terminals and press Enter" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

void Bench::wait(double seconds) const {
    if (advanceClock_ != nullptr) {
        advanceClock_(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
