// Where the parts come from. On a real bench the operator puts each part on
// the terminals and the program waits in real time; against the simulated
// meter the program does both itself, through the control calls of the
// simulated meter's GPIB front (the same library the driver loads).
#pragma once

#include <string>

class Bench {
public:
    // simLibrary: the simulated meter's GPIB front, or empty for a real
    // bench. Throws std::runtime_error when the library lacks the calls.
    explicit Bench(const std::string& simLibrary);

    // Puts a part on the terminals (the simulator), or asks the operator to.
    void placePart(int number, double ohm) const;

    // Lets the time pass for the meter: the simulated clock moves on at once.
    void wait(double seconds) const;

private:
    int (*setResistance_)(int address, double ohm) = nullptr;
    int (*advanceClock_)(double seconds) = nullptr;
};
