/**
 * @file
 * tovrin.h - driver library for the low-resistance meter.
 *
 * @mainpage Driver library for the low-resistance meter
 *
 * A test program opens an instrument over GPIB (tovrin_init_gpib) or RS-232
 * (tovrin_init_serial), receives a small integer instrumentID (1 to 10) and
 * passes it to every further call. Every function returns an int status:
 * @code{.unparsed}
 *   0          success
 *   -1 .. -9   argument check number 1 .. 9 of the call failed; nothing was
 *              sent to the instrument
 *   > 0        a driver, bus or instrument error (TOVRIN_ERR_... below), an
 *              instrument error number passed through, or an NI-488.2 iberr
 *              code (tovrin_meas_read)
 *   <= -100    a serial-port layer error (TOVRIN_COM_ERR_... below), from
 *              tovrin_init_serial only; from other calls a SCPI error number
 *              the instrument queued
 * @endcode
 * tovrin_error_message gives the text of every value, each of its readings
 * named.
 *
 * Argument checks run in the order documented per function; the first one
 * that fails ends the call before anything is sent. A real argument without
 * a range must be finite when the call sends it: a NaN or an infinity fails
 * with the code listed for it, which follows the function's other checks
 * (reals in parameter order); a real the call does not send is not checked.
 * A failure in the middle of a command sequence leaves the commands already
 * sent in effect.
 *
 * Every command goes out through the message exchange of tovrin_send_scpi /
 * tovrin_receive_scpi, which appends a line feed. The bus is chosen
 * process-wide by the most recent open call: after tovrin_init_serial every
 * instrumentID addresses the serial side, after tovrin_init_gpib the GPIB
 * side (tovrin_local_gpib is always GPIB); a thread may name its own with
 * tovrin_thread_interface. An RS-232 instrument is its COM port and its
 * address pair: the same pair on two ports is two instruments.
 *
 * Text buffers passed out (identification, unit, answer) must hold at least
 * tovrin_MAX_CMD (150) bytes. Pointer arguments must not be NULL.
 *
 * Thread safety: every call runs under one process-wide lock, so calls from
 * several threads are serialised and one thread never sees another's answer
 * or status in the shared buffers. What the lock covers: the whole of every
 * call, its exchanges with the instrument included, with one exception:
 * tovrin_meas_read releases it while it sleeps waiting for its meter (GPIB:
 * in ibwait; RS-232: between its register polls), with its bus and slot
 * fixed at its start, so one slow measurement never holds another thread's
 * calls. What it does not cover: the bus is chosen by the most recent open
 * of any thread, unless a thread names its own with tovrin_thread_interface,
 * which threads using GPIB and RS-232 instruments at once should do; a
 * query, a command or a read-out holds the lock for its whole exchange, each
 * read bounded by the bus time-out (with the GPIB time-out TNONE a meter
 * that never answers holds every thread's calls: use a finite time-out in a
 * program of several threads). tovrin_error_detail keeps the last failure
 * per thread. A fork() while another thread is inside a call waits for that
 * call to end; the child starts with the lock free.
 *
 * Bounds: every wait on the instrument ends within a bound of its own, in
 * time as well as per read: an RS-232 exchange 21 port time-outs plus
 * 0.25 s, the measurement wait 360 s, a cooling-curve read-out 1000 s (or
 * 100000 records: 244), the drop of a GPIB answer too long for the buffer
 * 5 s (or 64 KiB), the error-queue drain 60 s (or 100 queries).
 *
 * Numbers are written and read independent of the process locale.
 */
#ifndef TOVRIN_H
#define TOVRIN_H

#if defined(_WIN32)
#define TOVRIN_CALL __stdcall
#if defined(TOVRIN_BUILDING_LIBRARY)
#define TOVRIN_API __declspec(dllexport)
#else
#define TOVRIN_API __declspec(dllimport)
#endif
#else
#define TOVRIN_CALL
#if defined(TOVRIN_BUILDING_LIBRARY)
#define TOVRIN_API __attribute__((visibility("default")))
#else
#define TOVRIN_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Argument values
 * ------------------------------------------------------------------------ */

/** range of tovrin_config_meas_mode: the full scale of the range */
enum {
    TOVRIN_AUTO_RANGE = 0,
    TOVRIN_RANGE_200u = 1,
    TOVRIN_RANGE_2m = 2,
    TOVRIN_RANGE_20m = 3,
    TOVRIN_RANGE_200m = 4,
    TOVRIN_RANGE_2 = 5,
    TOVRIN_RANGE_20 = 6,
    TOVRIN_RANGE_200 = 7,
    TOVRIN_RANGE_2K = 8,
    TOVRIN_RANGE_20K = 9
};

/** resolution of tovrin_config_meas_mode */
enum { TOVRIN_RESOL_LOW = 0, TOVRIN_RESOL_MEDIUM = 1, TOVRIN_RESOL_HIGH = 2 };

/** measurementMode of tovrin_config_meas_mode */
enum { TOVRIN_MODE_SINGLE = 0, TOVRIN_MODE_REPETITION = 1 };

/** frequency of tovrin_config_meas_sequence: 16.7 Hz, 50 Hz, 60 Hz */
enum { TOVRIN_FREQ_16HZ = 0, TOVRIN_FREQ_50HZ = 1, TOVRIN_FREQ_60HZ = 2 };

/** currentShape of tovrin_config_meas_current (2, constant current, has no name) */
enum { TOVRIN_CURRENT_UNIPOLAR = 0, TOVRIN_CURRENT_BIPOLAR = 1 };

/** currentLevel of tovrin_config_meas_current */
enum { TOVRIN_CURRENT_SMALL = 0, TOVRIN_CURRENT_MEDIUM = 1, TOVRIN_CURRENT_LARGE = 2 };

/** loading of tovrin_config_meas_current */
enum { TOVRIN_LOADING_OHMIC = 0, TOVRIN_LOADING_INDUCTIVE = 1 };

/** measurementGround of tovrin_config_meas_grounding */
enum { TOVRIN_GROUND_INTERN = 0, TOVRIN_GROUND_FLOAT = 1 };

/** reset of tovrin_init_gpib and tovrin_init_serial */
enum { TOVRIN_RESET_OFF = 0, TOVRIN_RESET_ON = 1 };

/** conductorConstant of tovrin_cool_temperature_rise, in degrees Celsius: the
 * temperature below 0 C at which the conductor's resistance would reach zero
 * (copper 234.5, commonly rounded to 235). Reals, so macros, not enumerators;
 * the type library and the C# and VBA bindings do not carry them. */
#define TOVRIN_CONDUCTOR_COPPER 235.0    /**< copper */
#define TOVRIN_CONDUCTOR_ALUMINIUM 225.0 /**< aluminium */

/* ------------------------------------------------------------------------
 * Limits, interface kinds, register bits
 * ------------------------------------------------------------------------ */
enum {
    tovrin_MAX_INSTR = 10,       /**< highest instrumentID */
    tovrin_MAX_CMD = 150,        /**< command and answer text length; caller buffers */
    tovrin_MAX_BINN_LIMIT = 8,   /**< limits of the classification comparator */
    tovrin_GPIB = 0,             /**< transport after tovrin_init_gpib */
    tovrin_SERIAL = 1,           /**< transport after tovrin_init_serial */
    tovrin_EOC = 512,            /**< operation event: end of conversion */
    tovrin_MEASURING = 16,       /**< operation event: measurement running */
    tovrin_RANGING = 4,          /**< operation event: range search running */
    tovrin_DEVICE_DEP_ERROR = 8, /**< standard event: device-dependent error */
    tovrin_EXECUATION_ERROR = 16 /**< standard event: execution error */
};

/* ------------------------------------------------------------------------
 * Control characters of the serial block protocol. Define
 * TOVRIN_NO_CONTROL_CHARS before including this header when other headers
 * of the program already use these names.
 * ------------------------------------------------------------------------ */
#ifndef TOVRIN_NO_CONTROL_CHARS
enum { NUL = 0, STX = 2, ETX = 3, EOT = 4, ENQ = 5, ACK = 6, NAK = 21, CR = 13 };
#endif

/* ------------------------------------------------------------------------
 * Status codes
 * ------------------------------------------------------------------------ */
/* BEGIN generated status codes: api/update_sections.py writes this from api/tovrin_api.json */
enum {
    /** success */
    TOVRIN_OK = 0,
    /** -1 .. -9: argument check 1 .. 9 of the call failed (out of range, or a real not finite);
     * nothing was sent */
    /** no slot free for the address, or no device descriptor could be opened (or no NI-488.2
     * library) */
    TOVRIN_ERR_OPEN = 220,
    /** the device clear of an open with reset failed */
    TOVRIN_ERR_DEVICE_CLEAR = 224,
    /** writing to the instrument failed */
    TOVRIN_ERR_WRITE = 230,
    /** reading from the instrument failed (time-out included) */
    TOVRIN_ERR_READ = 231,
    /** the instrumentID names no open instrument on the current bus */
    TOVRIN_ERR_NOT_OPEN = 232,
    /** setting the GPIB primary address failed */
    TOVRIN_ERR_ADDRESS = 233,
    /** returning the instrument to local control failed */
    TOVRIN_ERR_LOCAL = 234,
    /** setting the end-of-string mode failed */
    TOVRIN_ERR_EOS = 237,
    /** command text (the caller's, or a formatted real) longer than 150 characters; nothing was
     * sent */
    TOVRIN_ERR_TEXT_TOO_LONG = 238,
    /** more cooling-curve records than the caller's arrays hold */
    TOVRIN_ERR_TOO_MANY_RECORDS = 239,
    /** the NI-488.2 library cannot be changed while a GPIB instrument is open */
    TOVRIN_ERR_LIBRARY_IN_USE = 240,
    /** answer longer than the buffer: the part that fits was kept, the rest read and dropped */
    TOVRIN_ERR_ANSWER_TOO_LONG = 241,
    /** serial: the text holds a block-protocol control byte (STX, ETX, EOT, ENQ, ACK, NAK);
     * nothing sent */
    TOVRIN_ERR_RESERVED_BYTE = 242,
    /** tovrin_meas_read: the measurement did not end within the wait's total bound; meter
     * stopped */
    TOVRIN_ERR_MEAS_TIMEOUT = 243,
    /** a cooling-curve read-out passed its bound on records or on time in one call */
    TOVRIN_ERR_RECORD_LIMIT = 244,
    /** tovrin_cool_fit: the recorded curve shows no cooling decay to fit */
    TOVRIN_ERR_NO_DECAY = 245,
    /** tovrin_meas_read: another thread's tovrin_meas_stop ended the wait; nothing was fetched */
    TOVRIN_ERR_MEAS_STOPPED = 246,
    /** the instrument's tovrin_meas_read is waiting in another thread; stop it first */
    TOVRIN_ERR_BUSY = 247,
    /** serial: the instrument refused a frame with NAK, or an answer failed its block check, too
     * often */
    TOVRIN_ERR_NAK_LIMIT = 300,
    /** serial: the instrument sent EOT instead of an acknowledgement or an answer */
    TOVRIN_ERR_EOT = 301,
    /** tovrin_meas_read: the wait ended with no measurement running */
    TOVRIN_ERR_NOT_MEASURING = 302,
    /** tovrin_cool_read_meas: no cooling-curve record could be read */
    TOVRIN_ERR_NO_RECORDS = 303,
    /** a device-dependent error was reported with an empty error queue; the measurement was
     * aborted */
    TOVRIN_ERR_EMPTY_ERROR_QUEUE = 304,
    /** 310 .. 360: the instrument reported device-dependent error 10 .. 60 (code = 300 + error);
     * measurement aborted */
    TOVRIN_ERR_DEVICE_BASE = 300,
    /** any other code: an instrument error number from its error queue; 1 .. 28 also an NI-488.2
     * iberr code from the wait of tovrin_meas_read */
    /** serial port: the device could not be opened; or SCPI -101 Invalid character */
    TOVRIN_COM_ERR_OPEN = -101,
    /** serial port: the port is not open; or SCPI -102 Syntax error */
    TOVRIN_COM_ERR_NOT_OPEN = -102,
    /** serial port: the operation timed out; or SCPI -103 Invalid separator */
    TOVRIN_COM_ERR_TIMEOUT = -103,
    /** serial port: writing to the device failed; or SCPI -104 Data type error */
    TOVRIN_COM_ERR_WRITE = -104,
    /** serial port: reading failed, or the line hung up; or SCPI -105 GET not allowed */
    TOVRIN_COM_ERR_READ = -105,
    /** serial port: baud rate, 8N1 or raw mode refused, or no tty; or SCPI -106 (Command error) */
    TOVRIN_COM_ERR_CONFIG = -106,
    /** serial port: COM port number outside 1 to 4; or SCPI -107 (Command error) */
    TOVRIN_COM_ERR_PORT = -107,
    /** serial port: invalid time-out, count or baud rate; or SCPI -108 Parameter not allowed */
    TOVRIN_COM_ERR_ARGUMENT = -108
};
/* END generated status codes */

/* ========================================================================
 * Initialize
 * ======================================================================== */

/** Opens the instrument at a GPIB primary address.
 * Makes GPIB the transport for all later calls first, even when it fails.
 * Checks: address 0..30 (-1), reset 0..1 (-2); timeout (an NI-488.2 time-out
 * code, TNONE 0 .. T1000s 17) is passed on unchanged; TNONE (no time-out)
 * is accepted, and every bus call of that instrument then waits as long as
 * it takes (see the thread safety note above). Sends, with reset 1: device clear, "*RST",
 * "*CLS"; always: "*IDN?" (answer into instrumentIDString), then sets reads
 * to end at a line feed and sends "STAT:OPER:ENAB 512", "*ESE 8", "*SRE 160".
 * Returns 220 (no slot or descriptor), 233, 224, 237 or the exchange's code
 * (241 for an identity longer than 148 characters, whose first 148 are in
 * instrumentIDString); any failure after the slot was taken releases it.
 * For 220 tovrin_error_detail tells why: the library that did not load and
 * why, or the library's refused ibdev with its iberr and, for EDVR, the
 * system's error ("ibdev(board 0, address 5): EDVR: No such file or
 * directory (errno 2)": the board is not set up).
 * instrumentID receives the slot number 1..10 on success only. */
TOVRIN_API int TOVRIN_CALL tovrin_init_gpib(int address, int timeout, int reset,
                                            char* instrumentIDString, int* instrumentID);

/** Opens the instrument with a group and user address on a COM port.
 * Makes RS-232 the transport for all later calls first, even when it fails.
 * Checks: COMPort 1..4 (-1), baudRate 1200..19200 (-2), timeout_seconds
 * 0.0..72000.0 (-3), blockCheck 0..1 (-4), groupAddress 0..15 (-5),
 * userAddress 0..15 (-6), reset 0..1 (-7). Sends "*RST" when reset is 1, then
 * "*IDN?" (answer into instrumentIDString, written only when the exchange
 * succeeds). Returns 220 (no slot), a TOVRIN_COM_ERR_ code (port not
 * opened, time-out not set) or the exchange's code (230, 231, 241, 300,
 * 301). An instrument is its port and its address pair: the pair open on
 * this port again reuses its slot, the same pair on another port takes
 * another. A port that another process has open is refused with -101 (on
 * POSIX an exclusive flock on the device, held while the port is open; the
 * instruments of one process share one descriptor of a line); a line that
 * hung up is opened anew, for every instrument on it, by the next open of
 * any of them. The latest serial open decides the block
 * check for all serial instruments. timeout_seconds bounds every read and
 * write on the port, and 21 times it plus 0.25 s every exchange as a whole
 * (see tovrin_send_scpi); 0.0 means wait for nothing: take what has
 * arrived. */
TOVRIN_API int TOVRIN_CALL tovrin_init_serial(int COMPort, int baudRate, double timeout_seconds,
                                              int blockCheck, int groupAddress, int userAddress,
                                              char* instrumentIDString, int reset,
                                              int* instrumentID);

/** Returns a GPIB instrument to front-panel control (go-to-local); always the
 * GPIB side. Checks: instrumentID 1..10 (-1). Returns 232 (not open), 234. */
TOVRIN_API int TOVRIN_CALL tovrin_local_gpib(int instrumentID);

/* ========================================================================
 * Configure Measurement
 * ======================================================================== */

/** Line frequency, aperture, averaging, pause.
 * Checks: instrumentID (-1), frequency 0..2 (-2), time_base 1..9 (-3),
 * averaging 1..255 (-4), measurementPause 1..255 (-5).
 * Sends ":SENSE:LFR 16.7|50|60", ":SENSE:RES:APER <time_base>",
 * ":SENSE:RES:AVER <averaging>", ":SENSE:RES:PAUS <measurementPause>". */
TOVRIN_API int TOVRIN_CALL tovrin_config_meas_sequence(int instrumentID, int frequency,
                                                       int time_base, int averaging,
                                                       int measurementPause);

/** Single or repeated measurement, range, resolution.
 * Checks: instrumentID (-1), measurementMode 0..1 (-2), range 0..9 (-3),
 * resolution 0..2 (-4). Sends ":INIT:CONT <mode>", the range command
 * (":SENSE:RES:RANG:AUTO ON" or ":SENSE:RES:RANG 100UOHM" .. "10KOHM") and
 * ":SENSE:RES:RES MIN|DEF|MAX". */
TOVRIN_API int TOVRIN_CALL tovrin_config_meas_mode(int instrumentID, int measurementMode, int range,
                                                   int resolution);

/** Shape and level of the measuring current, type of load.
 * Checks: instrumentID (-1), currentShape 0..2 (-2), currentLevel 0..2 (-3),
 * loading 0..1 (-4). Sends ":SOUR:FUNC SQU|PULSE|CONS",
 * ":SOUR:CURR:REF:STAT OFF", ":SOUR:CURR MIN|DEF|MAX",
 * ":SENS:RES:LOAD REAL|COMP". */
TOVRIN_API int TOVRIN_CALL tovrin_config_meas_current(int instrumentID, int currentShape,
                                                      int currentLevel, int loading);

/** Input low grounded or floating.
 * Checks: instrumentID (-1), measurementGround 0..1 (-2).
 * Sends ":INPUT:LOW GROUND|FLOAT". */
TOVRIN_API int TOVRIN_CALL tovrin_config_meas_grounding(int instrumentID, int measurementGround);

/* ========================================================================
 * Measure
 * ======================================================================== */

/** Starts a measurement: queries ":STAT:OPER:EVEN?" (the answer is dropped;
 * reading the register clears an end of conversion left by an earlier
 * measurement, which tovrin_meas_read would otherwise take for the end of
 * this one), then sends ":INIT". Checks: instrumentID (-1). Returns 0 or the
 * code of the failed exchange; when the query fails, ":INIT" is not sent. */
TOVRIN_API int TOVRIN_CALL tovrin_meas_start(int instrumentID);

/** Waits for the end of the running measurement and fetches it (":FETCH?"):
 * the reading into measuredValue, its unit text into unit.
 * GPIB: waits for a service request (each pass bounded by the bus time-out)
 * and serial-polls; a request without a summary bit (a request whose event
 * was read since) waits again, after a pause that doubles from 1 ms to
 * 100 ms while the meter keeps requesting. A time-out without request
 * says nothing of the measurement (one longer than the time-out meets it on
 * every pass): unless this call saw the meter measuring in its operation
 * events, it asks ":STAT:OPER:COND?" and waits again while bit 16
 * (measuring) is set, else returns 302. RS-232: polls "*ESR?" and
 * ":STAT:OPER:EVEN?" in turn.
 * Total bound: 360 s from the start of the call, well above the longest
 * measurement the meter can make (277 s: pause 255, averaging 255, aperture
 * 9, bipolar current, 16.7 Hz). It is looked at before each wait on the bus
 * (GPIB: each ibwait; RS-232: each register poll), so the wait in progress
 * still runs: the call ends at most one bus time-out and one exchange
 * later over GPIB, one exchange later over RS-232. Past the bound the meter
 * is stopped with ":ABORT" and the result is 243 (or the code of a failed
 * ":ABORT").
 * Threads: the bus and the slot are fixed when the call starts (another
 * thread's open of the other bus does not redirect it), and the call does
 * not hold the process lock while it sleeps (GPIB: in ibwait; RS-232: the
 * lock is handed to waiting threads before each poll), so other threads'
 * calls go on meanwhile. A tovrin_meas_stop of another thread for this
 * instrument ends the wait at its next waking (RS-232: before the next
 * poll; GPIB: when the ibwait in progress returns, at most one bus time-out)
 * with 246, nothing more sent and nothing fetched; while it waits, a second
 * tovrin_meas_read or a tovrin_close of this instrument returns 247. With
 * the time-out TNONE an ibwait ends only on a service request: the wait
 * then holds nothing but its own thread, and a stop or the bound take effect
 * at the next request.
 * Checks: instrumentID (-1). Returns 302 (no measurement running), 310..360
 * (device error 10..60, measurement aborted), another instrument error
 * number, 304 (device error with an empty error queue), 243 (bound passed,
 * measurement aborted), 246 (stopped by another thread), 247 (another
 * thread's read waits on this instrument), a GPIB iberr value (231 where the
 * bus gives 0), or a transport code. Outputs are written only on success. */
TOVRIN_API int TOVRIN_CALL tovrin_meas_read(int instrumentID, double* measuredValue, char* unit);

/** Aborts a measurement: sends ":ABORT". Checks: instrumentID (-1). When
 * the ":ABORT" went out and a tovrin_meas_read of another thread waits on the
 * same instrument, that read ends with 246 at its next waking (see
 * tovrin_meas_read). Returns 0 or the code of the send. */
TOVRIN_API int TOVRIN_CALL tovrin_meas_stop(int instrumentID);

/* ========================================================================
 * Correction
 * ======================================================================== */

/** Loads temperature coefficient number_ofCoeff (ppm/K).
 * Checks: instrumentID (-1), number_ofCoeff 1..10 (-2).
 * Sends ":SENS:CORR:TCOM:TCO<n> <value>". */
TOVRIN_API int TOVRIN_CALL tovrin_corr_set_tk(int instrumentID, int number_ofCoeff,
                                              int coeffValueppmk);

/** Switches temperature correction, with manual (correctionType 0) or
 * automatic (1) temperature.
 * Checks: instrumentID (-1), correctionState 0..1 (-2), correctionType 0..1
 * (-3); with correctionType 0, after the first command, manualTemperature
 * -70.0..999.989990234375 (-4, NaN fails).
 * Sends ":SENS:CORR:TCOM:AUTO <type>", with type 0 ":SENS:CORR:TCOM:MAN
 * <temperature>", then ":SENS:CORR <state>". */
TOVRIN_API int TOVRIN_CALL tovrin_corr_state(int instrumentID, int correctionState,
                                             int correctionType, double manualTemperature);

/** Reads the temperature in use (degrees Celsius): ":SENS:CORR:TCOM:MAN?".
 * Checks: instrumentID (-1). currentTemperature is written after a
 * successful exchange; NaN when the answer holds no number. */
TOVRIN_API int TOVRIN_CALL tovrin_get_temp(int instrumentID, double* currentTemperature);

/* ========================================================================
 * Comparator
 * ======================================================================== */

/** Clears the tolerance comparator counters: ":SORT:COMP:DATA:RESET".
 * Checks: instrumentID (-1). */
TOVRIN_API int TOVRIN_CALL tovrin_comp_reset(int instrumentID);

/** Switches sorting; with comparatorState 1 loads the tolerance comparator.
 * Checks: instrumentID (-1), comparatorState 0..1 (-2), barDisplay 0..1
 * (-3), unit 0..1 (-4; 1 means limits in percent); with comparatorState 1
 * lowerLimit (-5), upperLimit (-6) and nominal (-7) finite (NaN, +-inf fail).
 * Sends ":SORT:STATE <state>"; with state 1 also ":DISP:MENU <barDisplay>",
 * ":SORT:COMP:NOM <nominal>", ":SORT:COMP:LLIMIT <lower>[PCT]",
 * ":SORT:COMP:HLIMIT <upper>[PCT]", ":SORT:COMP:ACKN", then reads "*ESR?";
 * on an execution error returns the first queued instrument error. */
TOVRIN_API int TOVRIN_CALL tovrin_comp_limit(int instrumentID, int comparatorState, int barDisplay,
                                             double lowerLimit, double upperLimit, double nominal,
                                             int unit);

/** Reads the four tolerance comparator counters (":SORT:COMP:DATA?") into
 * data[0..3]. Checks: instrumentID (-1). Missing counters are left as they
 * were. */
TOVRIN_API int TOVRIN_CALL tovrin_get_comp_data(int instrumentID, int* data);

/** Clears the classification counters: ":SORT:BINN:DATA:RESET".
 * Checks: instrumentID (-1). */
TOVRIN_API int TOVRIN_CALL tovrin_class_comp_reset(int instrumentID);

/** Switches sorting; with comparatorState 1 loads the classification
 * comparator with limit18[0..7] (tovrin_MAX_BINN_LIMIT values).
 * Checks: instrumentID (-1), comparatorState 0..1 (-2), barDisplay 0..1
 * (-3), unit 0..1 (-4); with comparatorState 1 every limit18 value (-5) and
 * nominal (-6) finite (NaN, +-inf fail; limit18 is not read otherwise).
 * Sends ":SORT:STATE <state>"; with state 1 also ":DISP:MENU <barDisplay>",
 * ":SORT:BINN:NOM <nominal>", ":SORT:BINN:LIMIT1 <limit>[PCT]" .. LIMIT8,
 * ":SORT:BINN:ACKN", then reads "*ESR?"; on an execution error returns the
 * first queued instrument error. */
TOVRIN_API int TOVRIN_CALL tovrin_class_comp_limit(int instrumentID, int comparatorState,
                                                   int barDisplay, const double* limit18,
                                                   double nominal, int unit);

/** Reads the ten classification counters (":SORT:BINN:DATA?") into
 * data[0..9]. Checks: instrumentID (-1). */
TOVRIN_API int TOVRIN_CALL tovrin_get_class_comp_data(int instrumentID, int* data);

/* ========================================================================
 * Cooling curve
 * ======================================================================== */

/** ":CCUR:STATE <state>". Checks: instrumentID (-1), coolingCurveState 0..1 (-2). */
TOVRIN_API int TOVRIN_CALL tovrin_cool_state(int instrumentID, int coolingCurveState);

/** With coolingMemoryClear 1 ":CCUR:CLE" first; then ":CCUR:DEL <delaysec>".
 * Checks: instrumentID (-1), coolingMemoryClear 0..1 (-2), delaysec finite
 * (-3; NaN, +-inf fail). */
TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_init(int instrumentID, int coolingMemoryClear,
                                                 double delaysec);

/** Enters the cold resistance: ":CCUR:CRES <ohm>".
 * Checks: instrumentID (-1), manualRcoolOhm finite (-2; NaN, +-inf fail). */
TOVRIN_API int TOVRIN_CALL tovrin_cool_man_Rk(int instrumentID, double manualRcoolOhm);

/** Starts measuring the cold resistance: ":CCUR:CRES:INIT\n". */
TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_Rk_start(int instrumentID);

/** Reads the cold resistance ("CCUR:CRES?") into value and unit. */
TOVRIN_API int TOVRIN_CALL tovrin_cool_read_RK(int instrumentID, double* value, char* unit);

/** Stops measuring the cold resistance: ":CCUR:CRES:ABOR\n". */
TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_Rk_stop(int instrumentID);

/** Temperature 1: measureT1 1 sends "CCUR:BTEM:INIT", 0 ":CCUR:BTEM <manualT1Cel>".
 * Checks: instrumentID (-1), measureT1 0..1 (-2); with measureT1 0
 * manualT1Cel finite (-3; NaN, +-inf fail). */
TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_t1(int instrumentID, int measureT1, double manualT1Cel);

/** Reads temperature 1 ("CCUR:BTEM?") into valueCel. */
TOVRIN_API int TOVRIN_CALL tovrin_cool_read_t1(int instrumentID, double* valueCel);

/** Temperature 2: measureT2 1 sends "CCUR:ETEM:INIT", 0 ":CCUR:ETEM <manualT2Cel>".
 * Checks: instrumentID (-1), measureT2 0..1 (-3, not -2); with measureT2 0
 * manualT2Cel finite (-4, the code after -3; NaN, +-inf fail). */
TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_t2(int instrumentID, int measureT2, double manualT2Cel);

/** Reads temperature 2 ("CCUR:ETEM?") into valueCel. */
TOVRIN_API int TOVRIN_CALL tovrin_cool_read_t2(int instrumentID, double* valueCel);

/** Removes the load: ":CCUR:CHAR OFF". */
TOVRIN_API int TOVRIN_CALL tovrin_cool_removal_load(int instrumentID);

/** Starts the recording: ":CCUR:INIT". */
TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_start(int instrumentID);

/** Reads the recorded curve ("CCUR:DATA?"): record n's time into timesec[n],
 * its value into value[n], the value's unit into unit (that of the last
 * record); the count into numbers_ofValues. The arrays must hold every
 * record the instrument has; prefer tovrin_cool_read_meas_max.
 * Checks: instrumentID (-1). GPIB: returns 303 when the first read fails or
 * a read delivers nothing, 231 when a read fails after records were stored
 * (numbers_ofValues is then not written). RS-232: 303 with numbers_ofValues
 * 0 when the meter has no record; after three failed blocks in a row the
 * read-out ends with the last failure and writes the count stored. An EOT
 * right after a failed block (the meter giving a record up) ends it too,
 * with that failure's code (300 after refused blocks, 231 after a failed
 * read) and the count stored. A record block longer than 149 bytes is
 * acknowledged and dropped; the records after it are stored and the
 * read-out ends with 241 and the count stored. Each record is read within
 * the bound of one exchange (tovrin_send_scpi).
 * At most 100000 records are read in one call (the meter holds far fewer):
 * a record beyond them ends the read-out with 244, the rest of the answer
 * left unread (RS-232: after the line has fallen quiet, at most 2 s, and
 * the input emptied); numbers_ofValues is then written with the count
 * stored over RS-232 and not written over GPIB, as on the other failures. */
TOVRIN_API int TOVRIN_CALL tovrin_cool_read_meas(int instrumentID, double* timesec, double* value,
                                                 char* unit, int* numbers_ofValues);

/** Stops the recording: ":CCUR:ABOR\n". */
TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_stop(int instrumentID);

/* ========================================================================
 * Display
 * ======================================================================== */

/** Calculated display mode. Checks: instrumentID (-1), calculateState 0..1
 * (-2), displayMode 0..8 (-3); with calculateState 1 the data the mode sends
 * finite (NaN, +-inf fail): nominalOhm (-4), lenghtmft (-5), crossSectionmm2
 * (-6), densitygcm3 (-7), massg (-8), measLenghtm (-9). Sends
 * ":CALC:STATE OFF"; with calculateState 1 also the mode's ":CALC:MATH ..."
 * command, its ":TRACE:DATA ..." data commands and ":CALC:STATE ON\n".
 * Modes 0..3 send lenghtmft, mode 4 nominalOhm, modes 5 and 7 lenghtmft and
 * crossSectionmm2, modes 6 and 8 massg, lenghtmft, measLenghtm, densitygcm3. */
TOVRIN_API int TOVRIN_CALL tovrin_disp_mode(int instrumentID, int calculateState, int displayMode,
                                            double nominalOhm, double lenghtmft,
                                            double crossSectionmm2, double densitygcm3,
                                            double massg, double measLenghtm);

/** Display on or off: ":DISP:ENAB <Display>\n".
 * Checks: instrumentID (-1), Display 0..1 (-1 as well). */
TOVRIN_API int TOVRIN_CALL tovrin_disp_enable(int instrumentID, int Display);

/** Display contrast: ":DISP:CONT <contrast>".
 * Checks: instrumentID (-1), displayContrast 0.0..1.0 (-2, NaN fails). */
TOVRIN_API int TOVRIN_CALL tovrin_disp_contrast(int instrumentID, double displayContrast);

/* ========================================================================
 * System
 * ======================================================================== */

/** TTL outputs: ":OUTP:TTLTRG0:LEVEL <pin21>", then ":OUTP:TTLTRG1:LEVEL <pin3>".
 * Checks: instrumentID (-1), pin3 0..1 (-2), pin21 0..1 (-3). */
TOVRIN_API int TOVRIN_CALL tovrin_system_output(int instrumentID, int pin3, int pin21);

/** Drains the instrument's error queue ("SYST:ERR?" until it answers 0) and
 * returns the first error number found, 0 when the queue was empty, or a
 * transport code. Checks: instrumentID (-1). At most 100 queries. */
TOVRIN_API int TOVRIN_CALL tovrin_system_error(int instrumentID);

/** Keyboard access level and lock: ":SYST:KEYB:ACC FULL|RANG|MEAS", then
 * ":SYST:KLOC <state>\n". Checks: instrumentID (-1), keyboardAccess 0..2
 * (-2), keyboardState 0..1 (-3): the access level is checked first. */
TOVRIN_API int TOVRIN_CALL tovrin_system_keyboard(int instrumentID, int keyboardState,
                                                  int keyboardAccess);

/** Beeper: ":SYSTEM:BEEPER <buzzer>". Checks: instrumentID (-1), buzzer 0..1 (-2). */
TOVRIN_API int TOVRIN_CALL tovrin_system_buzzer(int instrumentID, int buzzer);

/* ========================================================================
 * SCPI
 * ======================================================================== */

/** Sends one command text with a line feed appended. No argument codes.
 * Returns 232 when instrumentID names no open slot on the current
 * transport, 238 for a text longer than 150 characters (nothing is sent),
 * or the transport's code (230; serial 231, 242, 300, 301).
 * RS-232: a text holding a byte that the block protocol reserves (STX 2,
 * ETX 3, EOT 4, ENQ 5, ACK 6, NAK 21) gives 242 and nothing is sent, not
 * even the input flushed; line feed and CR are text. Every exchange (a
 * command, or a query with its whole answer, as each register poll of
 * tovrin_meas_read) ends within 21 port time-outs plus 0.25 s from its
 * start, however slowly the instrument replies: 6 sends of the frame, 6 of
 * an answer block (2 time-outs each), a second block and the closing EOT
 * all fit. Past that bound nothing is repeated or asked to be repeated and
 * the exchange returns 231. */
TOVRIN_API int TOVRIN_CALL tovrin_send_scpi(int instrumentID, const char* sendSCPIMessage);

/** Sends a query and copies the answer, without its closing CR LF, into
 * answer_fromSlave (at least 150 bytes). Codes as tovrin_send_scpi, plus 231
 * for a failed read. A failed write leaves the buffer untouched; a failed
 * read leaves in it what arrived before the failure, as a terminated text
 * (an empty text when nothing did).
 * GPIB: an answer of up to 148 characters (150 bytes with its CR LF) fits.
 * A longer one returns 241 with its first 148 characters in the buffer; the
 * rest is read and dropped up to its line end (at most 64 KiB), so that it
 * does not stay in the meter to be interrupted by the next message. When
 * the rest cannot be read, or has no end within 64 KiB, the result is 231
 * with the same 148 characters.
 * RS-232: the answer's blocks are joined. 241 for an answer longer than 149
 * characters, or with a block whose text ran past the 149 bytes a block
 * holds (a block error): the rest is read (to the block's ETX, at most
 * 64 KiB, within the exchange's bound) and dropped, every block
 * acknowledged once its check passes, and the characters that fit are
 * kept as a terminated text, without the line end. On 231 the buffer holds
 * the text of the blocks accepted before the failure (empty when none); on
 * 242, 300 and 301 it is untouched. After the NAK limit on a block (300)
 * the call waits for the line to fall quiet (no byte for the port
 * time-out, at most 0.2 s; 2 s at most in all) and empties the input, so
 * that the block's last repeat does not meet the next exchange. */
TOVRIN_API int TOVRIN_CALL tovrin_receive_scpi(int instrumentID, const char* sendSCPIMessage,
                                               char* answer_fromSlave);

/* ========================================================================
 * Close
 * ======================================================================== */

/** Releases the slot on the side of the current transport; sends nothing.
 * Checks: instrumentID (-1). Returns 232 when the slot is not open, 247
 * (nothing closed) while a tovrin_meas_read of another thread waits on the
 * instrument: the descriptor or port it sleeps on stays. */
TOVRIN_API int TOVRIN_CALL tovrin_close(int instrumentID);

/* ========================================================================
 * Platform (extensions)
 * ======================================================================== */

/** Names the NI-488.2 library file to load instead of the default
 * (libgpib.so.0 on Linux; ni4882.dll, then gpib-32.dll, on Windows). On
 * Windows the defaults and a bare name load from the system folder only; a
 * path loads exactly that file. NULL or "" restores the default. Returns 0,
 * -1 for a path longer than 1023 bytes, 240 while any GPIB instrument is
 * open. */
TOVRIN_API int TOVRIN_CALL tovrin_platform_gpib_library(const char* libraryPath);

/** Maps COM port 1..4 to a device path (default /dev/ttyS<n-1> on Linux,
 * \\.\COM<n> on Windows, where \\.\COMn reaches COM10 and above too);
 * NULL or "" restores the default. Takes effect at the port's next open.
 * Returns 0, -1 for a COMPort outside 1..4, -2 for a path longer than 1023
 * bytes. */
TOVRIN_API int TOVRIN_CALL tovrin_platform_serial_device(int COMPort, const char* devicePath);

/** Writes what happened in the calling thread's most recent failed call
 * into message (tovrin_MAX_CMD bytes): the function, its instrumentID and
 * bus, the status name and the cause underneath that the status code cannot
 * carry, e.g. "tovrin_init_serial(instrument 0, RS-232): TOVRIN_COM_ERR_OPEN:
 * open /dev/ttyUSB7: No such file or directory (errno 2)". Where no cause is
 * known, the status's text stands in its place. A call that succeeds leaves
 * the detail of the last failure in place; a thread that has had no failure
 * gets an empty text. Details are kept for the 64 threads that failed most
 * recently. Sends nothing. Returns 0, -1 when message is NULL. */
TOVRIN_API int TOVRIN_CALL tovrin_error_detail(char* message);

/** Cooling curve read-out that never writes more than maxValues records.
 * When the instrument holds more, the rest is read and dropped,
 * numbers_ofValues is maxValues and the call returns 239. Otherwise as
 * tovrin_cool_read_meas, whose bound of 100000 records read (stored or
 * dropped) holds here too: 244. Checks: instrumentID (-1), maxValues 0 or more
 * (-2). */
TOVRIN_API int TOVRIN_CALL tovrin_cool_read_meas_max(int instrumentID, double* timesec,
                                                     double* value, char* unit, int maxValues,
                                                     int* numbers_ofValues);

/** Fits the cooling law R(t) = Rinf + (R0 - Rinf) * exp(-t / tau) to a
 * recorded curve (as tovrin_cool_read_meas returns it: t in seconds since the
 * load came off, R in ohm) by least squares, and extrapolates it to t = 0:
 * R0 is the winding's resistance at the switch-off, however late the first
 * sample. Talks to no instrument. timesec and value hold count elements.
 * Checks, in this order: count 4 or more (-3; three parameters and one point
 * more, so that the residual means something); every timesec finite, 0 or
 * more and larger than the one before (-1); every value finite and positive
 * (-2). Returns 245 when the curve shows no decay with a time constant
 * between half its shortest sampling interval and ten times its recorded
 * span: it is flat, rises, falls as a straight line or all at once, falls by
 * less than 5 standard errors of the fitted fall, or extrapolates to no
 * finite R0. On success writes R0 (ohm), tau (seconds), Rinf (ohm; the
 * asymptote, poorly known when the record is short against tau) and
 * residual, the root mean square of the residuals (ohm); otherwise writes
 * nothing. Pointers must not be NULL. */
TOVRIN_API int TOVRIN_CALL tovrin_cool_fit(const double* timesec, const double* value, int count,
                                           double* R0, double* tau, double* Rinf, double* residual);

/** The winding's temperature by the resistance method:
 * windingTemperature = R0 / coldResistance * (conductorConstant +
 * coldTemperature) - conductorConstant, and temperatureRise =
 * windingTemperature - coolantTemperature (temperatures in degrees Celsius,
 * the rise in kelvin). R0 is the hot resistance, e.g. from tovrin_cool_fit;
 * conductorConstant is TOVRIN_CONDUCTOR_COPPER (235), _ALUMINIUM (225) or
 * the conductor's own. Talks to no instrument.
 * Checks, in this order: R0 finite and positive (-1), coldResistance finite
 * and positive (-2), coldTemperature finite (-3), coolantTemperature finite
 * (-4), conductorConstant finite and positive (-5), coldTemperature above
 * -conductorConstant (-3); a winding temperature or rise beyond the range of
 * a double gives -2 or -4. On success writes both outputs; otherwise
 * nothing. Pointers must not be NULL. */
TOVRIN_API int TOVRIN_CALL tovrin_cool_temperature_rise(
    double R0, double coldResistance, double coldTemperature, double coolantTemperature,
    double conductorConstant, double* windingTemperature, double* temperatureRise);

/** Writes the text of any status value into message (at least 150 bytes):
 * the value, its short name and each reading the value can have, as
 * "231 ERR_READ: reading from the instrument failed (time-out included)" or
 * "-101 COM_ERR_OPEN: serial port: the device could not be opened; or SCPI
 * -101 Invalid character" (-101 from a call other than tovrin_init_serial
 * is an error the meter queued). An argument check reads "-2: argument
 * check 2 of the call failed (the 2nd checked argument); nothing was sent",
 * 310 .. 360 names the instrument's own error (code - 300), a SCPI error
 * number (-100 .. -800) has the standard's meaning (a number the standard
 * does not list, -100 .. -499, its class), 1 .. 28 also the NI-488.2 iberr
 * code tovrin_meas_read returns after a failed wait ("6: NI-488.2 iberr
 * EABO from tovrin_meas_read: I/O aborted (time-out); or an instrument
 * error number from its error queue"), any other value reads as an
 * instrument error number. At most 149 characters and the terminating
 * zero; a longer text would be cut at a blank and end with "...", which no
 * value the library documents needs. Needs no open instrument and sends
 * nothing. Checks: message not NULL (-2; status has no check, every int is
 * a value to explain). Returns 0. */
TOVRIN_API int TOVRIN_CALL tovrin_error_message(int status, char* message);

/** Writes the driver's version ("1.0.0") into driverRevision and the
 * instrument's firmware revision into instrumentRevision (each at least 150
 * bytes): the fourth comma-separated field of the identity it gave at open
 * ("1.0" of "TOVRIN,SIMULATED METER,0,1.0"), without blanks around it, an
 * empty text when the identity had fewer fields. Sends nothing.
 * Checks: instrumentID 1..10 (-1), driverRevision not NULL (-2),
 * instrumentRevision not NULL (-3). Returns 232 when instrumentID names no
 * open instrument on the current bus; driverRevision is written all the
 * same and instrumentRevision becomes empty, so that a program can log the
 * driver's version before it opens anything. */
TOVRIN_API int TOVRIN_CALL tovrin_revision_query(int instrumentID, char* driverRevision,
                                                 char* instrumentRevision);

/** Switches the I/O trace on (traceOn 1) or off (0). Checks: traceOn 0..1
 * (-1). While it is on the library records every bus call in a ring of the
 * last 512 calls, each with its time, instrumentID, arguments, outcome and
 * up to 164 of its bytes: over GPIB every NI-488.2 call (ibdev, ibonl,
 * ibpad, ibtmo, ibclr, ibeos, ibwrt, ibrd, ibloc, ibwait, ibrsp) with ibsta,
 * iberr when ERR is set, and ibcntl; over RS-232 every operation on an open
 * port (OpenComConfig, SetComTime, ComWrt, ComRdByte, ComRdTerm, FlushInQ,
 * CloseCom, and the drain after a NAK limit) with the port layer's code.
 * Switching it on from off starts a new trace: lines not read yet are
 * dropped and times count from then. Switching it off stops recording and
 * keeps what was recorded for tovrin_trace_read. Off by default; while off
 * a bus call costs one test of a flag and nothing is recorded. */
TOVRIN_API int TOVRIN_CALL tovrin_trace_enable(int traceOn);

/** Moves the oldest lines of the I/O trace into buffer (bufferSize bytes):
 * whole lines, one per bus call and each ended by a line feed, as many as
 * fit with the terminating zero; *written receives their bytes without the
 * zero. What does not fit stays for the next call; a line is at most 1280
 * bytes, so a buffer of that size always takes a waiting line. When the
 * ring dropped calls before they were read, the first line says how many:
 * "... 37 events lost". A line reads
 *   <seconds since on> <GPIB|RS232> <instrumentID, - if none> <call>
 *   <arguments>: <outcome> "<bytes>"
 * on one line, for instance
 *   0.012 GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 6 "*IDN?\n"
 *   0.020 RS232 1 ComWrt COM1: 0 "<EOT>1122sr<STX>*IDN?\n<ETX>"
 *   0.031 RS232 1 ComRdByte COM1: -103 COM_ERR_TIMEOUT
 * In the bytes the block protocol's control bytes read <STX>, <ETX>,
 * <EOT>, <ENQ>, <ACK>, <NAK>; line feed, carriage return, quote and
 * backslash \n, \r, \" and \\; "<" and every other byte outside printable
 * ASCII \xNN; bytes beyond the 164 kept are counted: "(+37 bytes)".
 * Checks: buffer not NULL (-1), bufferSize 1 or more (-2), written not NULL
 * (-3). Returns 0; with nothing waiting, buffer holds an empty text and
 * *written is 0. When a line waits but bufferSize is too small for it,
 * nothing is taken, buffer holds an empty text, *written is 0 and the
 * result is -2 (tovrin_error_detail names the size the line needs). */
TOVRIN_API int TOVRIN_CALL tovrin_trace_read(char* buffer, int bufferSize, int* written);

/** Chooses the bus of the calling thread's calls: interfaceKind tovrin_GPIB
 * or tovrin_SERIAL, and from now on every call of this thread addresses that
 * side of the instrument table, whatever the opens of other threads choose;
 * -1 puts the thread back under the process-wide choice (the most recent
 * open of any thread), where every thread starts. An open made by a thread
 * that has chosen a bus makes the open's bus its choice too, so that within
 * the thread the most recent open still decides. For programs whose threads
 * use GPIB and RS-232 instruments at once: each thread (or each call, as the
 * bindings do) names its bus, and no thread's call reaches the other bus's
 * instrument of the same number. The choice ends with the thread. Sends
 * nothing. Checks: interfaceKind -1..1 (-1). Returns 0; 220 only when the
 * system has no thread-specific storage left. */
TOVRIN_API int TOVRIN_CALL tovrin_thread_interface(int interfaceKind);

#ifdef __cplusplus
}
#endif

#endif /* TOVRIN_H */
