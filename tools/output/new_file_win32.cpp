/*
 * Creates a file, writes the text in one call and keeps the file only when both the write and the
 * close succeed; otherwise it asks for the file to be deleted.
 */
#include <windows.h>

#include "output/new_file.h"

namespace tovrin::cli {

bool write_new_file(const std::string& path, const std::string& text) {
    // CREATE_NEW: an existing name is refused, never replaced.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                                 nullptr) != 0 &&
                       written == text.size();
    // Closed before the delete below, which would fail while this handle, opened without sharing,
    // was still open.
    const bool closed = CloseHandle(file) != 0;
    if (wrote && closed) return true;
    DeleteFileA(path.c_str());
    return false;
}

}  // namespace tovrin::cli
