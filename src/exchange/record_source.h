// Where the cooling-curve read-out takes its records from once "CCUR:DATA?"
// has been sent, without knowing the bus. Over RS-232 the answer is a series
// of blocks, one record each, ended by EOT; over GPIB it is one line of
// records separated by "," and ended by a line feed, read byte by byte.
// The read-out decides what a failure means (wait for the next record, or
// give up); a source only reports it.
#pragma once

#include <cstddef>

namespace tovrin::comm {

struct RecordStep {
    enum Kind {
        kRecord,      // record holds the next record's text
        kLastRecord,  // as kRecord, and the answer ends with it (GPIB: line feed)
        kEnd,         // no record: the answer is over (RS-232: EOT)
        kFailure,     // no record: code says why (RS-232: 231, 241, 300; GPIB: 231, 303)
    };
    Kind kind;
    int code;  // 0 unless kFailure
};

class RecordSource {
public:
    virtual ~RecordSource() = default;

    // begin: readies the answer of the query just sent on slot (RS-232:
    // empties the input queue and sends the poll frame). Returns 0 or the
    // code of the failure (230), after which next must not be called.
    virtual int begin(int slot) = 0;

    // next: the next record's text into record (size bytes, terminated; a
    // longer text is cut to fit), or the end, or a failure. Reads nothing
    // beyond the end of the answer. A failure leaves the source ready for
    // another next: the read-out may wait for the following record. When
    // the answer ended with a record lost, the failure comes first and the
    // end right after it.
    virtual RecordStep next(int slot, char* record, std::size_t size) = 0;
};

// Each acknowledged answer block is one record, without its line end. A
// record whose text runs past what a block holds is acknowledged and
// dropped (241), and the EOT at the end reports it once more (241); an EOT
// after refused blocks is the instrument giving the record up (300). Those
// two failures are followed by the end.
RecordSource& serial_record_source();

// Each record of the answer line, read one byte per ibrd. A record that does
// not fit into record is no record: the rest of the line is read and dropped
// and the step is a failure (231). A read that delivers no byte is 303.
RecordSource& gpib_record_source();

}  // namespace tovrin::comm
