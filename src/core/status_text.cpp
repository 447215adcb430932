#include "core/status_text.h"

#include "tovrin.h"

namespace tovrin::core {

namespace {

const StatusText kStatusTexts[] = {
    {TOVRIN_OK, "OK", "success"},
    {TOVRIN_ERR_OPEN, "ERR_OPEN",
     "no slot free for the address, or no device descriptor could be opened"},
    {TOVRIN_ERR_DEVICE_CLEAR, "ERR_DEVICE_CLEAR", "the device clear of an open with reset failed"},
    {TOVRIN_ERR_WRITE, "ERR_WRITE", "writing to the instrument failed"},
    {TOVRIN_ERR_READ, "ERR_READ", "reading from the instrument failed (time-out included)"},
    {TOVRIN_ERR_NOT_OPEN, "ERR_NOT_OPEN",
     "the instrumentID names no open instrument on the current bus"},
    {TOVRIN_ERR_ADDRESS, "ERR_ADDRESS", "setting the GPIB primary address failed"},
    {TOVRIN_ERR_LOCAL, "ERR_LOCAL", "returning the instrument to local control failed"},
    {TOVRIN_ERR_EOS, "ERR_EOS", "setting the end-of-string mode failed"},
    {TOVRIN_ERR_TEXT_TOO_LONG, "ERR_TEXT_TOO_LONG", "command text longer than 150 characters"},
    {TOVRIN_ERR_TOO_MANY_RECORDS, "ERR_TOO_MANY_RECORDS",
     "more records than the caller's arrays hold"},
    {TOVRIN_ERR_LIBRARY_IN_USE, "ERR_LIBRARY_IN_USE",
     "the NI-488.2 library cannot be changed while a GPIB instrument is open"},
    {TOVRIN_ERR_ANSWER_TOO_LONG, "ERR_ANSWER_TOO_LONG",
     "answer longer than the buffer; the part that fits was kept, the rest dropped"},
    {TOVRIN_ERR_RESERVED_BYTE, "ERR_RESERVED_BYTE",
     "serial: the text holds a control byte of the block protocol; nothing was sent"},
    {TOVRIN_ERR_MEAS_TIMEOUT, "ERR_MEAS_TIMEOUT",
     "the measurement did not end within the wait's total bound; the meter was stopped"},
    {TOVRIN_ERR_RECORD_LIMIT, "ERR_RECORD_LIMIT",
     "the cooling-curve read-out passed its record bound"},
    {TOVRIN_ERR_NAK_LIMIT, "ERR_NAK_LIMIT",
     "serial: the instrument refused a frame or a block failed its check too often"},
    {TOVRIN_ERR_EOT, "ERR_EOT",
     "serial: the instrument sent EOT instead of an acknowledgement or an answer"},
    {TOVRIN_ERR_NOT_MEASURING, "ERR_NOT_MEASURING", "the wait ended with no measurement running"},
    {TOVRIN_ERR_NO_RECORDS, "ERR_NO_RECORDS", "no cooling-curve record could be read"},
    {TOVRIN_ERR_EMPTY_ERROR_QUEUE, "ERR_EMPTY_ERROR_QUEUE",
     "device-dependent error reported with an empty error queue; the measurement was aborted"},
    {TOVRIN_COM_ERR_OPEN, "COM_ERR_OPEN", "serial port: the device could not be opened"},
    {TOVRIN_COM_ERR_NOT_OPEN, "COM_ERR_NOT_OPEN", "serial port: the port is not open"},
    {TOVRIN_COM_ERR_TIMEOUT, "COM_ERR_TIMEOUT", "serial port: the operation timed out"},
    {TOVRIN_COM_ERR_WRITE, "COM_ERR_WRITE", "serial port: writing to the device failed"},
    {TOVRIN_COM_ERR_READ, "COM_ERR_READ", "serial port: reading from the device failed"},
    {TOVRIN_COM_ERR_CONFIG, "COM_ERR_CONFIG", "serial port: the line settings were refused"},
    {TOVRIN_COM_ERR_PORT, "COM_ERR_PORT", "serial port: COM port number outside 1 to 4"},
    {TOVRIN_COM_ERR_ARGUMENT, "COM_ERR_ARGUMENT", "serial port: invalid time-out or count"},
};

}  // namespace

const char* status_explanation(int code) {
    for (const StatusText& entry : kStatusTexts) {
        if (entry.code == code) return entry.text;
    }
    if (code >= -9 && code <= -1) {
        return "an argument of the call is outside its range, or a real is not a finite number";
    }
    if (code >= TOVRIN_ERR_DEVICE_BASE + 10 && code <= TOVRIN_ERR_DEVICE_BASE + 60) {
        return "the instrument reported a device-dependent error (300 + its error number); the "
               "measurement was aborted";
    }
    return "an error number of the instrument or the GPIB library";
}

const StatusText* status_table(int& count) {
    count = static_cast<int>(sizeof kStatusTexts / sizeof kStatusTexts[0]);
    return kStatusTexts;
}

}  // namespace tovrin::core
