#include "output/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <system_error>

#include "output/new_file.h"

namespace tovrin::cli {

namespace {

namespace fs = std::filesystem;

// Names tried in the temporary folder before the rescue gives up.
constexpr int kRescueAttempts = 8;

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
    // A new file of a name nobody can guess: the temporary folder is shared,
    // and a fixed name there could be a link someone planted to a file of
    // the user's.
    std::error_code code;
    const fs::path folder = fs::temp_directory_path(code);
    std::random_device random;
    for (int attempt = 0; !code && attempt < kRescueAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        const fs::path name = fs::path(path).filename();
        const fs::path rescue =
            folder / ("tovrin-" + name.stem().string() + "-" + suffix + name.extension().string());
        if (write_new_file(rescue.string(), text)) {
            std::cerr << "tovrin: cannot write " << path << "; wrote " << rescue.string()
                      << " instead\n";
            return rescue.string();
        }
    }
    std::cerr << "tovrin: cannot write " << path << ", nor into the temporary folder\n";
    return {};
}

}  // namespace tovrin::cli
