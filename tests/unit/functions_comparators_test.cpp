#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/functions_wire_case.h"

namespace tovrin::testing {
namespace {

using Texts = std::vector<std::string>;

const double kLimits[tovrin_MAX_BINN_LIMIT] = {-8.0, -4.0, -2.0, -1.0, 1.0, 2.0, 4.0, 8.5};

class Comparators : public FakeRouteTest {
protected:
    void SetUp() override {
        FakeRouteTest::SetUp();
        route.answer("*ESR?", "0");
    }
};

TEST_F(Comparators, ToleranceLimitsInEitherUnitThenTheExecutionErrorQuery) {
    expect_wire_cases(
        route,
        {
            {"absolute",
             [] { return tovrin_comp_limit(1, 1, 0, -0.5, 0.5, 100.0, 0); },
             0,
             {":SORT:STATE 1", ":DISP:MENU 0", ":SORT:COMP:NOM 100", ":SORT:COMP:LLIMIT -0.5",
              ":SORT:COMP:HLIMIT 0.5", ":SORT:COMP:ACKN", "*ESR?"}},
            {"percent on the limits only",
             [] { return tovrin_comp_limit(1, 1, 1, -1.5, 2.0, 1.5e-7, 1); },
             0,
             {":SORT:STATE 1", ":DISP:MENU 1", ":SORT:COMP:NOM 0.00000015",
              ":SORT:COMP:LLIMIT -1.5PCT", ":SORT:COMP:HLIMIT 2PCT", ":SORT:COMP:ACKN", "*ESR?"}},
            {"limits sent as passed",
             [] { return tovrin_comp_limit(1, 1, 0, 5.0, -5.0, -1.0, 0); },
             0,
             {":SORT:STATE 1", ":DISP:MENU 0", ":SORT:COMP:NOM -1", ":SORT:COMP:LLIMIT 5",
              ":SORT:COMP:HLIMIT -5", ":SORT:COMP:ACKN", "*ESR?"}},
            {"sorting off sends the switch alone",
             [] { return tovrin_comp_limit(1, 0, 1, 1e300, 1e300, 1e300, 1); },
             0,
             {":SORT:STATE 0"}},
        });
}

TEST_F(Comparators, ClassificationLimitsOneToEightInOrder) {
    Texts absolute = {":SORT:STATE 1", ":DISP:MENU 0", ":SORT:BINN:NOM 0.25"};
    Texts percent = {":SORT:STATE 1", ":DISP:MENU 1", ":SORT:BINN:NOM 0.25"};
    const char* values[] = {"-8", "-4", "-2", "-1", "1", "2", "4", "8.5"};
    for (int n = 1; n <= tovrin_MAX_BINN_LIMIT; ++n) {
        std::string limit = ":SORT:BINN:LIMIT" + std::to_string(n) + " " + values[n - 1];
        absolute.push_back(limit);
        percent.push_back(limit + "PCT");
    }
    for (Texts* texts : {&absolute, &percent}) {
        texts->push_back(":SORT:BINN:ACKN");
        texts->push_back("*ESR?");
    }
    expect_wire_cases(
        route, {
                   {"absolute", [] { return tovrin_class_comp_limit(1, 1, 0, kLimits, 0.25, 0); },
                    0, absolute},
                   {"percent", [] { return tovrin_class_comp_limit(1, 1, 1, kLimits, 0.25, 1); }, 0,
                    percent},
                   {"sorting off",
                    [] { return tovrin_class_comp_limit(1, 0, 0, nullptr, 0.0, 0); },
                    0,
                    {":SORT:STATE 0"}},
               });
}

TEST_F(Comparators, AllIntegersAreCheckedBeforeAnythingIsSent) {
    std::vector<WireCase> cases;
    using Limit = int (*)(int, int, int, int);
    const std::vector<std::pair<const char*, Limit>> functions = {
        {"tolerance",
         [](int id, int on, int bar, int unit) {
             return tovrin_comp_limit(id, on, bar, 0.0, 1.0, 10.0, unit);
         }},
        {"classification",
         [](int id, int on, int bar, int unit) {
             return tovrin_class_comp_limit(id, on, bar, kLimits, 10.0, unit);
         }},
    };
    for (const auto& [name, limit] : functions) {
        Limit f = limit;
        std::string n = name;
        cases.push_back({n + " id 0", [f] { return f(0, 2, 2, 2); }, -1, {}});
        cases.push_back({n + " id 11", [f] { return f(11, 1, 0, 0); }, -1, {}});
        cases.push_back({n + " state 2", [f] { return f(1, 2, 2, 2); }, -2, {}});
        cases.push_back({n + " bar 2, sorting off", [f] { return f(1, 0, 2, 0); }, -3, {}});
        cases.push_back({n + " unit 2", [f] { return f(1, 1, 1, 2); }, -4, {}});
        cases.push_back({n + " unit -1, sorting off", [f] { return f(1, 0, 0, -1); }, -4, {}});
    }
    expect_wire_cases(route, cases);
}

TEST_F(Comparators, AnExecutionErrorReturnsTheFirstQueuedErrorAfterDrainingTheQueue) {
    const Texts drain = {"*ESR?", "SYST:ERR?", "SYST:ERR?", "SYST:ERR?"};
    for (bool classification : {false, true}) {
        SCOPED_TRACE(classification ? "classification" : "tolerance");
        route.answers.clear();
        route.messages.clear();
        route.answer("*ESR?", classification ? "24" : "16");
        route.answer("SYST:ERR?", "-222,\"Data out of range\"");
        route.answer("SYST:ERR?", "-221,\"Settings conflict\"");
        route.answer("SYST:ERR?", "0,\"No error\"");
        int result = classification ? tovrin_class_comp_limit(1, 1, 0, kLimits, 1.0, 0)
                                    : tovrin_comp_limit(1, 1, 0, -1.0, 1.0, 1.0, 0);
        EXPECT_EQ(result, -222);
        Texts texts = route.texts();
        ASSERT_GE(texts.size(), drain.size());
        EXPECT_EQ(texts[texts.size() - drain.size() - 1],
                  classification ? ":SORT:BINN:ACKN" : ":SORT:COMP:ACKN");
        EXPECT_EQ(Texts(texts.end() - static_cast<long>(drain.size()), texts.end()), drain);
    }
}

TEST_F(Comparators, AFailedAcknowledgeIsReportedWithoutTheStatusQuery) {
    route.fail_exchange(6, TOVRIN_ERR_WRITE);
    EXPECT_EQ(tovrin_comp_limit(1, 1, 0, -1.0, 1.0, 1.0, 0), TOVRIN_ERR_WRITE);
    EXPECT_EQ(route.texts().back(), ":SORT:COMP:ACKN");
    EXPECT_EQ(route.messages.size(), 6u);
}

TEST_F(Comparators, AFailedLimitEndsTheLoop) {
    route.fail_exchange(6, TOVRIN_ERR_READ);
    EXPECT_EQ(tovrin_class_comp_limit(1, 1, 0, kLimits, 1.0, 0), TOVRIN_ERR_READ);
    EXPECT_EQ(route.texts(),
              (Texts{":SORT:STATE 1", ":DISP:MENU 0", ":SORT:BINN:NOM 1", ":SORT:BINN:LIMIT1 -8",
                     ":SORT:BINN:LIMIT2 -4", ":SORT:BINN:LIMIT3 -2"}));
}

TEST_F(Comparators, AHugeLimitEndsTheCallWith238AtThatCommand) {
    double limits[tovrin_MAX_BINN_LIMIT] = {1, 2, 3, 1e300, 5, 6, 7, 8};
    EXPECT_EQ(tovrin_class_comp_limit(1, 1, 0, limits, 1.0, 0), TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(core::state.driver_status, TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(route.texts(),
              (Texts{":SORT:STATE 1", ":DISP:MENU 0", ":SORT:BINN:NOM 1", ":SORT:BINN:LIMIT1 1",
                     ":SORT:BINN:LIMIT2 2", ":SORT:BINN:LIMIT3 3"}));
    route.messages.clear();
    EXPECT_EQ(tovrin_comp_limit(1, 1, 0, 0.0, 1.0, -1e300, 0), TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(route.texts(), (Texts{":SORT:STATE 1", ":DISP:MENU 0"}));
}

TEST_F(Comparators, CountersAreReadInTheOrderReceivedAndMissingOnesKept) {
    int tolerance[4] = {-1, -1, -1, -1};
    route.answer(":SORT:COMP:DATA?", "12,3,4,5");
    EXPECT_EQ(tovrin_get_comp_data(1, tolerance), 0);
    EXPECT_EQ(std::vector<int>(tolerance, tolerance + 4), (std::vector<int>{12, 3, 4, 5}));

    int classes[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    route.answer(":SORT:BINN:DATA?", "1,2,3,4,5,6,7");
    EXPECT_EQ(tovrin_get_class_comp_data(2, classes), 0);
    EXPECT_EQ(std::vector<int>(classes, classes + 10),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, -1, -1, -1}));
    EXPECT_EQ(route.texts(), (Texts{":SORT:COMP:DATA?", ":SORT:BINN:DATA?"}));

    route.fail_exchange(3, TOVRIN_ERR_READ);
    int untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(tovrin_get_comp_data(1, untouched), TOVRIN_ERR_READ);
    EXPECT_EQ(std::vector<int>(untouched, untouched + 4), (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(tovrin_get_class_comp_data(0, classes), -1);
    EXPECT_EQ(route.messages.size(), 3u);
}

TEST_F(Comparators, ResetsSendTheirOneCommand) {
    expect_wire_cases(
        route, {
                   {"tolerance", [] { return tovrin_comp_reset(1); }, 0, {":SORT:COMP:DATA:RESET"}},
                   {"classification",
                    [] { return tovrin_class_comp_reset(1); },
                    0,
                    {":SORT:BINN:DATA:RESET"}},
                   {"id 0", [] { return tovrin_comp_reset(0); }, -1, {}},
                   {"id 11", [] { return tovrin_class_comp_reset(11); }, -1, {}},
               });
}

}  // namespace
}  // namespace tovrin::testing
