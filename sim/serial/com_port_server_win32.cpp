#include <windows.h>

#include <chrono>

#include "serial/com_port_server.h"

namespace tovrin::sim {

namespace {

// The serving thread looks up at least this often, so that a changed time
// scale, a clock advance, a reset or a stop takes effect and meter events
// are met.
constexpr std::chrono::milliseconds kServeSlice{10};
// How long a reply may wait for room on the line before it is dropped.
constexpr DWORD kSendWaitMilliseconds = 100;
constexpr DWORD kReadChunk = 4096;

std::string system_error(const char* what) {
    return std::string(what) + ": Windows error " + std::to_string(GetLastError());
}

// Bytes pass both ways exactly as sent: the protocol's control characters
// are data, and a line error must not stop the port.
bool make_raw(HANDLE port, int baud_rate) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return false;
    dcb.BaudRate = static_cast<DWORD>(baud_rate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    return SetCommState(port, &dcb) != FALSE;
}

// A read returns as soon as a byte is there, or after wait with none.
bool set_read_wait(HANDLE port, DWORD wait_ms) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    // 0 would mean no limit at all here.
    timeouts.ReadTotalTimeoutConstant = wait_ms > 0 ? wait_ms : 1;
    timeouts.WriteTotalTimeoutConstant = kSendWaitMilliseconds;
    return SetCommTimeouts(port, &timeouts) != FALSE;
}

}  // namespace

ComPortServer::ComPortServer() = default;

ComPortServer::~ComPortServer() {
    stop();
}

bool ComPortServer::start(const ComPortServerOptions& options, std::string& error) {
    if (running()) {
        error = "the server is already running";
        return false;
    }
    if (options.port.empty()) {
        error = "no COM port named";
        return false;
    }
    if (options.baud_rate <= 0) {
        error = "the baud rate must be above 0";
        return false;
    }
    std::unique_ptr<SerialLine> line =
        make_line(options.meters, options.block_check, options.time_scale, error);
    if (!line) return false;
    HANDLE port = CreateFileA(options.port.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        error = system_error(("cannot open " + options.port).c_str());
        return false;
    }
    if (!make_raw(port, options.baud_rate) ||
        !set_read_wait(port, static_cast<DWORD>(kServeSlice.count()))) {
        error = system_error(("cannot set " + options.port + " up").c_str());
        CloseHandle(port);
        return false;
    }
    PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
    handle_ = port;
    port_ = options.port;
    take_line(std::move(line), options.time_scale);
    stopping_ = false;
    thread_ = std::thread(&ComPortServer::serve, this);
    return true;
}

void ComPortServer::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        thread_.join();
    }
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

void ComPortServer::serve() {
    HANDLE port = static_cast<HANDLE>(handle_);
    char chunk[kReadChunk];
    DWORD wait_ms = static_cast<DWORD>(kServeSlice.count());
    while (!stopping_) {
        DWORD due = static_cast<DWORD>(serve_due(kServeSlice).count());
        if (due != wait_ms && set_read_wait(port, due)) wait_ms = due;
        DWORD got = 0;
        if (!ReadFile(port, chunk, sizeof chunk, &got, nullptr)) {
            // A line error (framing, break) ends this read only.
            DWORD errors = 0;
            ClearCommError(port, &errors, nullptr);
            continue;
        }
        if (got > 0) serve_bytes(std::string_view(chunk, got));
    }
}

void ComPortServer::send(const std::string& bytes) {
    HANDLE port = static_cast<HANDLE>(handle_);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(port, bytes.data() + sent, static_cast<DWORD>(bytes.size() - sent), &written,
                       nullptr) ||
            written == 0) {
            return;
        }
        sent += written;
    }
}

// This end of a COM port cannot hang the line up for the far end: the
// reply is lost, and the line serves on.
void ComPortServer::hang_up() {}

}  // namespace tovrin::sim
