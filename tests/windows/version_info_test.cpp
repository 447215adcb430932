// tovrin.dll's VERSIONINFO resource as Windows reads it (the details a user
// sees in Explorer, what an installer compares): the project's version as
// file and product version, in the fixed part and the strings, and the same
// version as tovrin_revision_query gives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tovrin.h"

namespace tovrin::testing {
namespace {

class VersionInfo : public ::testing::Test {
protected:
    void SetUp() override {
        HMODULE dll = GetModuleHandleA("tovrin.dll");
        ASSERT_NE(dll, nullptr);
        char path[MAX_PATH] = {};
        ASSERT_GT(GetModuleFileNameA(dll, path, MAX_PATH), 0u);
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(path, &ignored);
        ASSERT_GT(size, 0u) << "no VERSIONINFO in " << path;
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, data_.data()));
    }

    std::string string_value(const char* name) {
        std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
        char* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), key.c_str(), reinterpret_cast<void**>(&value),
                            &length)) {
            return "(missing)";
        }
        return std::string(value);
    }

    std::vector<char> data_;
};

TEST_F(VersionInfo, CarriesTheProjectsVersionAndNames) {
    EXPECT_EQ(string_value("FileVersion"), TOVRIN_TEST_PROJECT_VERSION);
    EXPECT_EQ(string_value("ProductVersion"), TOVRIN_TEST_PROJECT_VERSION);
    EXPECT_EQ(string_value("ProductName"), "tovrin");
    EXPECT_EQ(string_value("OriginalFilename"), "tovrin.dll");
    EXPECT_EQ(string_value("FileDescription"), TOVRIN_TEST_PROJECT_DESCRIPTION);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD expected_ms = MAKELONG(TOVRIN_TEST_VERSION_MINOR, TOVRIN_TEST_VERSION_MAJOR);
    const DWORD expected_ls = MAKELONG(0, TOVRIN_TEST_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, expected_ms);
    EXPECT_EQ(fixed->dwFileVersionLS, expected_ls);
    EXPECT_EQ(fixed->dwProductVersionMS, expected_ms);
    EXPECT_EQ(fixed->dwProductVersionLS, expected_ls);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionInfo, IsTheVersionTheDriverReports) {
    char driver[tovrin_MAX_CMD] = {};
    char instrument[tovrin_MAX_CMD] = {};
    EXPECT_EQ(tovrin_revision_query(1, driver, instrument), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(string_value("FileVersion"), driver);
}

}  // namespace
}  // namespace tovrin::testing
