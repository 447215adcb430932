// A DLL named like the NI-488.2 library in the program's own folder (where
// the normal search order looks first) is never loaded unless the caller
// names it by its path. This program runs from a folder that holds
// ni4882.dll and gpib-32.dll fakes beside tovrin.dll; Wine's system folder
// has neither library.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "program_folder.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

int open_status() {
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    return tovrin_init_gpib(5, 13, TOVRIN_RESET_OFF, identity, &instrumentID);
}

bool loaded(const char* name) {
    return GetModuleHandleA(name) != nullptr;
}

class PlantedLibrary : public ::testing::Test {
protected:
    void TearDown() override {
        tovrin_close(1);
        tovrin_platform_gpib_library(nullptr);
    }
};

TEST_F(PlantedLibrary, TheDefaultSearchLooksOnlyInTheSystemFolder) {
    ASSERT_NE(GetFileAttributesA(beside_program("ni4882.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(open_status(), TOVRIN_ERR_OPEN);
    EXPECT_FALSE(loaded("ni4882.dll"));
    EXPECT_FALSE(loaded("gpib-32.dll"));
}

TEST_F(PlantedLibrary, ABareNameIsLookedUpInTheSystemFolderToo) {
    for (const char* name : {"ni4882.dll", "gpib-32.dll"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(tovrin_platform_gpib_library(name), 0);
        EXPECT_EQ(open_status(), TOVRIN_ERR_OPEN);
        EXPECT_FALSE(loaded(name));
    }
}

// The planted fakes work when named: the refusals above are the loader's.
TEST_F(PlantedLibrary, ThePlantedFileIsLoadedWhenNamedByItsPath) {
    std::string path = beside_program("ni4882.dll");
    ASSERT_EQ(tovrin_platform_gpib_library(path.c_str()), 0);
    EXPECT_EQ(open_status(), 0);
    EXPECT_TRUE(loaded(path.c_str()));
}

}  // namespace
}  // namespace tovrin::testing
