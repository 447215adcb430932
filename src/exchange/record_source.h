// Where the cooling-curve read-out takes its records from once "CCUR:DATA?"
// has been sent, without knowing the bus. Over RS-232 the answer is a series
// of blocks, one record each, ended by EOT; over GPIB it is one line of
// records separated by "," and ended by a line feed, read byte by byte.
// A source reports failures; its rules tell the read-out what they mean
// (wait for the next record, or give up).
#pragma once

#include <cstddef>

namespace tovrin::exchange {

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

// How the read-out treats the failed records of a source.
struct ReadoutRules {
    // Failures in a row that end the read-out.
    int failures_in_row;
    // The result when they end it before any record arrived; 0 keeps the
    // failure's own code.
    int failure_without_records;
    // Whether numbers_ofValues gets the records stored when failures end it.
    bool count_on_failure;
};

class RecordSource {
public:
    virtual ~RecordSource() = default;

    virtual const ReadoutRules& rules() const = 0;

    // begin: readies the answer of the query just sent on slot (RS-232:
    // empties the input queue and sends the poll frame). Returns 0 or the
    // code of the failure (230, 232), after which next must not be called.
    virtual int begin(int slot) = 0;

    // next: the next record's text into record (size bytes, terminated; a
    // longer text is cut to fit), or the end, or a failure. Reads nothing
    // beyond the end of the answer. A failure leaves the source ready for
    // another next: the read-out may wait for the following record. When
    // the answer ended with a record lost, the failure comes first and the
    // end right after it.
    virtual RecordStep next(int slot, char* record, std::size_t size) = 0;

    // leave_unread: the read-out stops before the answer's end (its record
    // bound) and runs no more next. A source whose instrument goes on
    // sending leaves the line so that the next exchange does not meet the
    // rest (RS-232: waits for quiet and empties the input); the others do
    // nothing.
    virtual void leave_unread(int /*slot*/) {}
};

}  // namespace tovrin::exchange
