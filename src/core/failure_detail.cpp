#include "core/failure_detail.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/driver_state.h"
#include "core/exported_call.h"
#include "core/process_lock.h"
#include "tovrin_status_texts.h"

namespace tovrin::core {

namespace {

// A text of at most kDetailLength characters, always terminated; what does
// not fit is cut off.
struct DetailText {
    char text[kDetailLength + 1] = {};
    int length = 0;

    void clear() {
        length = 0;
        text[0] = '\0';
    }
    void add(const char* piece) {
        while (*piece != '\0' && length < kDetailLength) text[length++] = *piece++;
        text[length] = '\0';
    }
    void add(double value) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
        *end = '\0';
        add(digits);
    }
    void add(long long value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
        *end = '\0';
        add(digits);
    }
};

struct ThreadDetail {
    std::uint64_t thread = 0;
    std::uint64_t last_used = 0;  // 0: free
    DetailText detail;
};

DetailText call_cause;
ThreadDetail details[kDetailThreads];
std::uint64_t use_counter = 0;

// The errnos an open of a device or a library's board meets, in the words
// of the C library (strerror follows the program's locale, and its buffer
// is shared between threads).
struct ErrnoText {
    int error;
    const char* text;
};
constexpr ErrnoText kErrnoTexts[] = {
    {ENOENT, "No such file or directory"},
    {EACCES, "Permission denied"},
    {EPERM, "Operation not permitted"},
    {EBUSY, "Device or resource busy"},
    {ENODEV, "No such device"},
    {ENXIO, "No such device or address"},
    {EIO, "Input/output error"},
    {ENOTTY, "Inappropriate ioctl for device"},
    {EINVAL, "Invalid argument"},
    {EAGAIN, "Resource temporarily unavailable"},
    {EISDIR, "Is a directory"},
    {ENOTDIR, "Not a directory"},
    {EMFILE, "Too many open files"},
    {ENFILE, "Too many open files in system"},
    {ENOMEM, "Cannot allocate memory"},
    {EINTR, "Interrupted system call"},
    {EBADF, "Bad file descriptor"},
    {EROFS, "Read-only file system"},
    {ELOOP, "Too many levels of symbolic links"},
    {ENAMETOOLONG, "File name too long"},
    {ETIMEDOUT, "Connection timed out"},
    {ENOSYS, "Function not implemented"},
    {EEXIST, "File exists"},
    {EFAULT, "Bad address"},
    {EPIPE, "Broken pipe"},
    {ENOSPC, "No space left on device"},
};

const char* errno_text(int error) {
    for (const ErrnoText& entry : kErrnoTexts) {
        if (entry.error == error) return entry.text;
    }
    return "system error";
}

// The entry of the calling thread; with make, a free or the least recently
// used one is taken for it.
ThreadDetail* thread_entry(bool make) {
    const std::uint64_t thread = current_thread_key();
    ThreadDetail* oldest = &details[0];
    for (ThreadDetail& entry : details) {
        if (entry.last_used != 0 && entry.thread == thread) return &entry;
        if (entry.last_used < oldest->last_used) oldest = &entry;
    }
    if (!make) return nullptr;
    oldest->thread = thread;
    oldest->detail.clear();
    return oldest;
}

void add_status_name(DetailText& line, int status) {
    if (const api::StatusText* entry = api::find_status(status)) {
        line.add(entry->name);
    } else if (status >= -9 && status <= -1) {
        line.add("argument check ");
        line.add(static_cast<long long>(-status));
    } else {
        line.add("status ");
        line.add(static_cast<long long>(status));
    }
}

}  // namespace

void note_cause(const char* text) {
    if (call_cause.length != 0) call_cause.add("; ");
    call_cause.add(text);
}

void add_to_cause(const char* text) {
    call_cause.add(text);
}

void add_to_cause(long long value) {
    call_cause.add(value);
}

void add_to_cause(double value) {
    call_cause.add(value);
}

bool cause_noted() {
    return call_cause.length != 0;
}

void forget_cause() {
    call_cause.clear();
}

void note_cause_errno(const char* what, const char* path, int error) {
    note_cause(what);
    add_to_cause(" ");
    add_to_cause(path);
    add_to_cause(": ");
    add_errno_to_cause(error);
}

void add_errno_to_cause(int error) {
    add_to_cause(errno_text(error));
    add_to_cause(" (errno ");
    add_to_cause(static_cast<long long>(error));
    add_to_cause(")");
}

void save_cause(CauseText& saved) {
    std::memcpy(saved.text, call_cause.text, sizeof saved.text);
    saved.length = call_cause.length;
}

void restore_cause(const CauseText& saved) {
    std::memcpy(call_cause.text, saved.text, sizeof call_cause.text);
    call_cause.length = saved.length;
}

void begin_failure_detail() {
    call_cause.clear();
}

void keep_failure_detail(const char* function, int instrumentID, int status) {
    ThreadDetail* entry = thread_entry(true);
    entry->last_used = ++use_counter;
    DetailText& line = entry->detail;
    line.clear();
    line.add(function);
    line.add("(instrument ");
    line.add(static_cast<long long>(instrumentID));
    line.add(", ");
    line.add(call_bus_name());
    line.add("): ");
    add_status_name(line, status);
    line.add(": ");
    line.add(call_cause.length != 0 ? call_cause.text : api::status_text(status));
}

void copy_failure_detail(char* message) {
    const ThreadDetail* entry = thread_entry(false);
    const char* text = entry != nullptr ? entry->detail.text : "";
    std::memcpy(message, text, std::strlen(text) + 1);
}

void reset_failure_detail() {
    call_cause.clear();
    for (ThreadDetail& entry : details) entry = ThreadDetail{};
    use_counter = 0;
}

}  // namespace tovrin::core
