#include "gpib/call_status.h"

#include "gpib/ni4882_constants.h"

namespace tovrin::sim {

CallStatus& this_thread_status() {
    thread_local CallStatus status;
    return status;
}

int complete(int bits) {
    CallStatus& status = this_thread_status();
    status.ibsta = bits | kCmpl;
    return status.ibsta;
}

int complete_transfer(int bits, long count) {
    this_thread_status().ibcntl = count;
    return complete(bits);
}

int complete_with_previous(int previous) {
    this_thread_status().iberr = previous;
    return complete(0);
}

int fail(int iberr, int extra_bits) {
    CallStatus& status = this_thread_status();
    status.iberr = iberr;
    status.ibsta = kErr | kCmpl | extra_bits;
    return status.ibsta;
}

int fail_transfer(int iberr, int extra_bits) {
    this_thread_status().ibcntl = 0;
    return fail(iberr, extra_bits);
}

}  // namespace tovrin::sim
