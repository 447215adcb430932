#include "output/output_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace tovrin::cli {

namespace {

namespace fs = std::filesystem;

bool write_text(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    return !file.fail();
}

}  // namespace

bool check_writable(const std::string& path, std::string& error) {
    std::error_code code;
    bool existed = fs::exists(path, code);
    if (existed && fs::is_directory(path, code)) {
        error = path + " is a folder";
        return false;
    }
    errno = 0;
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    if (!probe) {
        error =
            "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    probe.close();
    if (!existed) fs::remove(path, code);
    return true;
}

std::string write_or_rescue(const std::string& path, const std::string& text) {
    if (write_text(path, text)) return path;
    std::error_code code;
    fs::path rescue = fs::temp_directory_path(code) / fs::path(path).filename();
    if (!code && write_text(rescue, text)) {
        std::cerr << "tovrin: cannot write " << path << "; wrote " << rescue.string()
                  << " instead\n";
        return rescue.string();
    }
    std::cerr << "tovrin: cannot write " << path << ", nor into the temporary folder\n";
    return {};
}

}  // namespace tovrin::cli
