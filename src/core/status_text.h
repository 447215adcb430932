// Names and one-line explanations of the status codes, from one table. Used
// by the command-line tool and kept in step with the README's list.
#pragma once

namespace tovrin::core {

struct StatusText {
    int code;
    const char* name;
    const char* text;
};

// The explanation of a status code. Codes 310..360 and instrument error
// numbers get a general text; never returns NULL.
const char* status_explanation(int code);

// The whole table, for listings; count receives its length.
const StatusText* status_table(int& count);

}  // namespace tovrin::core
