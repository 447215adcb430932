// The generated tables are what the type-library generator walks: groups and
// functions by index ranges, parameters by kind. These tests hold the ranges
// together and tie the kinds to the public header's sizes and limits.
#include <gtest/gtest.h>
#include <tovrin.h>

#include <cstring>
#include <set>
#include <string>

#include "tovrin_api_table.h"

namespace {

using tovrin::api::Direction;
using tovrin::api::ParamType;

// Bytes each kind takes on the x86 stack, from the C types themselves.
int x86_stack_bytes(ParamType type) {
    return type == ParamType::kDouble ? static_cast<int>(sizeof(double)) : 4;
}

bool writes_through_pointer(ParamType type) {
    return type == ParamType::kBuffer || type == ParamType::kIntOut ||
           type == ParamType::kDoubleOut || type == ParamType::kIntArrayOut ||
           type == ParamType::kDoubleArrayOut;
}

// The kind of the parameter of function named name; kBuffer stands for none.
ParamType count_type(const tovrin::api::Function& function, const char* name) {
    for (int i = 0; i < function.param_count; ++i) {
        const auto& param = tovrin::api::kParams[function.first_param + i];
        if (std::strcmp(param.name, name) == 0) return param.type;
    }
    return ParamType::kBuffer;
}

TEST(ApiTable, GroupsTileTheFunctionsAndFunctionsTileTheParams) {
    int next_function = 0;
    for (const auto& group : tovrin::api::kGroups) {
        EXPECT_EQ(group.first_function, next_function) << group.name;
        EXPECT_GT(group.function_count, 0) << group.name;
        for (int i = 0; i < group.function_count; ++i) {
            EXPECT_EQ(tovrin::api::kFunctions[group.first_function + i].extension, group.extension)
                << tovrin::api::kFunctions[group.first_function + i].name;
        }
        next_function += group.function_count;
    }
    EXPECT_EQ(next_function, tovrin::api::kFunctionsCount);

    int next_param = 0;
    for (const auto& function : tovrin::api::kFunctions) {
        EXPECT_EQ(function.first_param, next_param) << function.name;
        next_param += function.param_count;
    }
    EXPECT_EQ(next_param, tovrin::api::kParamsCount);
}

TEST(ApiTable, HoldsTheTenGroupsInOrderThenThePlatformExtensions) {
    const char* const expected[] = {"Initialize", "Configure Measurement",
                                    "Measure",    "Correction",
                                    "Comparator", "Cooling curve",
                                    "Display",    "System",
                                    "SCPI",       "Close",
                                    "Platform"};
    ASSERT_EQ(tovrin::api::kGroupsCount, 11);
    int documented = 0;
    for (int i = 0; i < tovrin::api::kGroupsCount; ++i) {
        EXPECT_STREQ(tovrin::api::kGroups[i].name, expected[i]);
        EXPECT_EQ(tovrin::api::kGroups[i].extension, i == 10);
        if (!tovrin::api::kGroups[i].extension) {
            documented += tovrin::api::kGroups[i].function_count;
        }
    }
    EXPECT_EQ(documented, 43);
    // The Platform group grows with the platform's needs; it is never empty.
    EXPECT_GE(tovrin::api::kGroups[10].function_count, 1);
    EXPECT_EQ(tovrin::api::kConstantsCount, 47);
}

TEST(ApiTable, DecorationSizesFollowTheParameterKinds) {
    for (const auto& function : tovrin::api::kFunctions) {
        int bytes = 0;
        for (int i = 0; i < function.param_count; ++i) {
            bytes += x86_stack_bytes(tovrin::api::kParams[function.first_param + i].type);
        }
        EXPECT_EQ(function.x86_arg_bytes, bytes) << function.name;
    }
}

TEST(ApiTable, ParameterKindsAgreeWithDirectionsAndSizes) {
    for (const auto& function : tovrin::api::kFunctions) {
        std::set<std::string> names;
        for (int i = 0; i < function.param_count; ++i) {
            names.insert(tovrin::api::kParams[function.first_param + i].name);
        }
        EXPECT_EQ(static_cast<int>(names.size()), function.param_count) << function.name;
        for (int i = 0; i < function.param_count; ++i) {
            const auto& param = tovrin::api::kParams[function.first_param + i];
            const std::string where = std::string(function.name) + "(" + param.name + ")";
            EXPECT_EQ(param.direction == Direction::kOut, writes_through_pointer(param.type))
                << where;
            // A buffer holds tovrin_MAX_CMD bytes, or as many as another
            // parameter of the call says.
            const bool sized_by_caller =
                param.type == ParamType::kBuffer && param.length_param != nullptr;
            if (param.type == ParamType::kBuffer) {
                EXPECT_EQ(param.length, sized_by_caller ? 0 : tovrin_MAX_CMD) << where;
            }
            if (param.type == ParamType::kDoubleArrayIn) {
                // The eight limits, or as many values as an int parameter counts.
                if (param.length_param == nullptr) {
                    EXPECT_EQ(param.length, tovrin_MAX_BINN_LIMIT) << where;
                } else {
                    EXPECT_EQ(count_type(function, param.length_param), ParamType::kInt) << where;
                }
            }
            if (param.type == ParamType::kIntArrayOut) {
                EXPECT_TRUE(param.length == 4 || param.length == 10) << where;
            }
            if (param.type == ParamType::kDoubleArrayOut || sized_by_caller) {
                // The element count travels in another parameter of the same call.
                ASSERT_NE(param.length_param, nullptr) << where;
                EXPECT_EQ(names.count(param.length_param), 1u) << where;
            } else if (param.type != ParamType::kDoubleArrayIn) {
                EXPECT_EQ(param.length_param, nullptr) << where;
            }
        }
    }
}

TEST(ApiTable, ConstantsCarryTheHeaderValues) {
    // A sample from each kind; check_header.py compares them all with the header.
    struct Expected {
        const char* name;
        int value;
    };
    const Expected samples[] = {{"TOVRIN_RANGE_20K", TOVRIN_RANGE_20K},
                                {"tovrin_MAX_CMD", tovrin_MAX_CMD},
                                {"tovrin_EOC", tovrin_EOC},
                                {"NAK", NAK},
                                {"CR", CR}};
    for (const auto& sample : samples) {
        bool found = false;
        for (const auto& constant : tovrin::api::kConstants) {
            if (std::strcmp(constant.name, sample.name) == 0) {
                found = true;
                EXPECT_EQ(constant.value, sample.value) << sample.name;
            }
        }
        EXPECT_TRUE(found) << sample.name;
    }
}

}  // namespace
