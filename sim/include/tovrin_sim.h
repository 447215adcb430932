/* Control interface of the simulated meter's GPIB front,
 * libtovrin_simgpib.so.
 *
 * The library is an NI-488.2 library of its own: the driver loads it by
 * absolute path through tovrin_platform_gpib_library and talks to one
 * simulated meter at every primary address 0..30. A test or demo program
 * links it (or dlopens the same file) to steer those meters: the test object
 * on their terminals, the simulated clock, injected faults, and the log of
 * the program messages each meter received.
 *
 * Every function locks the library's state, so a control call may come from
 * another thread while the driver waits in ibwait or ibrd. An address is a
 * primary address 0..30; where it says so, -1 (TOVRIN_SIM_ALL_METERS) means
 * every meter. Functions that return int give 0 on success and -1 for an
 * argument outside its range, unless they say otherwise. */
#ifndef TOVRIN_SIM_H
#define TOVRIN_SIM_H

#if defined(TOVRIN_SIM_BUILDING_LIBRARY) && defined(__GNUC__)
#define TOVRIN_SIM_API __attribute__((visibility("default")))
#else
#define TOVRIN_SIM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define TOVRIN_SIM_ALL_METERS (-1)

/* Faults for tovrin_sim_inject_fault. Each hits the next count occurrences
 * of what it names on the meter at the address given; the NI-488.2 error
 * code (iberr) it leaves is given in brackets. */
enum {
    /* The next count queries get no answer: the answer is lost on the line,
     * reads time out (ERR TIMO, EABO). The meter queues no error. */
    TOVRIN_SIM_FAULT_SILENT = 1,
    /* ibwrt fails (ENOL), nothing reaches the meter. */
    TOVRIN_SIM_FAULT_WRITE_FAIL = 2,
    /* ibrd fails at once (EABO) after delivering nothing; the answer stays
     * in the output queue, so the next message interrupts it (-410). */
    TOVRIN_SIM_FAULT_READ_FAIL = 3,
    /* A measurement ends in the meter's device-dependent error 22
     * "Measuring current fault" instead of a reading. */
    TOVRIN_SIM_FAULT_DEVICE_ERROR = 4,
    /* ibrd reports success but delivers no byte; the answer stays. */
    TOVRIN_SIM_FAULT_EMPTY_READ = 5,
    /* ibdev naming this primary address gives no descriptor (ENEB). The
     * driver opens with address 0 and sets the address with ibpad, so aim
     * this at address 0 or -1. */
    TOVRIN_SIM_FAULT_OPEN_FAIL = 6,
    /* ibpad to this address fails (EARG). */
    TOVRIN_SIM_FAULT_PAD_FAIL = 7,
    /* ibclr fails (ENOL); the meter is not cleared. */
    TOVRIN_SIM_FAULT_CLEAR_FAIL = 8,
    /* ibeos fails (EARG). */
    TOVRIN_SIM_FAULT_EOS_FAIL = 9,
    /* ibloc fails (ECIC). */
    TOVRIN_SIM_FAULT_LOCAL_FAIL = 10,
    /* ibwait fails (ESRQ). */
    TOVRIN_SIM_FAULT_WAIT_FAIL = 11,
    /* ibrsp fails as a poll that timed out (ERR TIMO, EABO). */
    TOVRIN_SIM_FAULT_POLL_FAIL = 12,
    /* A record list (the answer to CCUR:DATA?) never ends: ibrd delivers
     * its records over and over, "," between them, never its line end or
     * END. The next message or a device clear ends it; no error is queued. */
    TOVRIN_SIM_FAULT_ENDLESS_RECORDS = 13
};

/* Every meter to power-on (settings of *RST, status, error queue, test
 * object, message log), the clock to 0 at time scale 1, every fault cleared,
 * every address present, every descriptor closed. Call it at the start of
 * each test. */
TOVRIN_SIM_API void tovrin_sim_reset(void);

/* The test object's resistance in ohms, >= 0 (address or -1). */
TOVRIN_SIM_API int tovrin_sim_set_resistance(int address, double ohm);

/* The test object's temperature in degrees Celsius, >= -273.15
 * (address or -1). */
TOVRIN_SIM_API int tovrin_sim_set_temperature(int address, double celsius);

/* Readings with Gaussian noise of relative standard deviation (0 switches
 * it off), reproducible for a given seed (address or -1). Readings are
 * exact by default. */
TOVRIN_SIM_API int tovrin_sim_set_noise(int address, double relative, unsigned int seed);

/* Simulated seconds per real second, > 0 (default 1). GPIB time-outs stay
 * real time. */
TOVRIN_SIM_API int tovrin_sim_set_time_scale(double simulated_seconds_per_second);

/* Moves the simulated clock on at once by seconds (>= 0). */
TOVRIN_SIM_API int tovrin_sim_advance_clock(double seconds);

/* Simulated seconds since the last reset. */
TOVRIN_SIM_API double tovrin_sim_time(void);

/* Makes fault (TOVRIN_SIM_FAULT_...) hit the next count occurrences
 * (count >= 0; 0 clears it) at address or -1. */
TOVRIN_SIM_API int tovrin_sim_inject_fault(int address, int fault, int count);

/* As tovrin_sim_inject_fault, after skip occurrences that go through
 * untouched (skip >= 0): READ_FAIL with skip 5 fails the sixth read. */
TOVRIN_SIM_API int tovrin_sim_inject_fault_after(int address, int fault, int skip, int count);

/* Whether a device answers at address (or -1): present 0 takes the meter
 * off the bus, anything else puts it back; tovrin_sim_reset makes every
 * address present again. An absent address behaves as a GPIB address with
 * no device: ibwrt fails at once with ENOL (no listener), ibclr and ibloc
 * with ENOL, ibrd and ibrsp wait for the descriptor's time-out and fail with
 * TIMO and EABO. The meter behind it keeps its state; nothing reaches it. */
TOVRIN_SIM_API int tovrin_sim_set_present(int address, int present);

/* Program messages the meter received since the reset; -1 for a bad
 * address. A line feed ends a message; so does the END of a write. */
TOVRIN_SIM_API int tovrin_sim_message_count(int address);

/* Copies the index-th message (0 = first) as received, line feed included,
 * into text with a terminating zero. Returns its length, or -1 for a bad
 * address or index, a NULL text, or a size too small for message and zero.
 * The first 100000 messages are kept. */
TOVRIN_SIM_API int tovrin_sim_message(int address, int index, char* text, int size);

/* Device clears (ibclr) the meter received since the reset; -1 for a bad
 * address. */
TOVRIN_SIM_API int tovrin_sim_device_clear_count(int address);

/* 1 while the meter is in remote (since its last message), 0 after ibloc
 * or reset; -1 for a bad address. */
TOVRIN_SIM_API int tovrin_sim_is_remote(int address);

/* NI-488.2 device descriptors open now. */
TOVRIN_SIM_API int tovrin_sim_open_descriptor_count(void);

/* The winding whose cooling curve the meter records (address or -1). Once
 * the load is off it cools as R(t) = Rcold + (Rhot - Rcold) exp(-t / tau),
 * Rcold being the test object's resistance and t counting from the load's
 * removal. hot_resistance_ohm is Rhot, >= 0, where 0 (the default) stands
 * for 1.3 times Rcold; time_constant_s is tau, > 0 (default 30 s);
 * sample_interval_s is the recording's interval, 0.001 to 3600 (default
 * 0.2 s; it takes effect with the next recording). *RST keeps the law;
 * tovrin_sim_reset restores the defaults. */
TOVRIN_SIM_API int tovrin_sim_set_cooling_law(int address, double hot_resistance_ohm,
                                              double time_constant_s, double sample_interval_s);

/* Records in the meter's cooling-curve memory; -1 for a bad address. */
TOVRIN_SIM_API int tovrin_sim_cooling_record_count(int address);

#ifdef __cplusplus
}
#endif

#endif /* TOVRIN_SIM_H */
