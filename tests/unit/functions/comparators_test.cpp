/*
 * Pins the exact command texts and return codes of the tolerance and classification comparator
 * calls, using a fake route that records messages and supplies answers. Most tests build wire
 * cases, each a name, a call, the expected code and the expected texts, and pass them to
 * expect_wire_cases; the others queue answers or failures and inspect the route directly. A limit
 * call checks its integers, then its real values if sorting is on, then sends switch, menu,
 * nominal, limits, acknowledge and finally *ESR?. Both families follow this order, so a change to
 * one usually has its counterpart in the other.
 */
#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/functions_wire_case.h"

namespace tovrin::testing {
namespace {

using Texts = std::vector<std::string>;

// The position in the array is the limit's number less one. The expected texts in the tests below
// spell out these same eight values, so both must change together.
const double kLimits[tovrin_MAX_BINN_LIMIT] = {-8.0, -4.0, -2.0, -1.0, 1.0, 2.0, 4.0, 8.5};

class Comparators : public FakeRouteTest {
protected:
    // An event status of 0 reports no error, so a limit call that gets as far as its closing query
    // returns 0. Tests that need another status replace this answer.
    void SetUp() override {
        FakeRouteTest::SetUp();
        route.answer("*ESR?", "0");
    }
};

// The reals are passed as lower, upper, nominal but sent with the nominal first. Numbers go out
// without an exponent, so 1.5e-7 becomes 0.00000015. A lower limit above the upper one is not
// refused: 5 and -5 are sent as they are. With sorting off the 1e300 arguments do no harm, since
// no text is made from them.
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
    // Commands count limits from 1 and the array from 0: LIMIT1 carries values[0], -8, and LIMIT8
    // carries values[7], 8.5. In percent each limit gets PCT, while the nominal above stays
    // without it.
    for (int n = 1; n <= tovrin_MAX_BINN_LIMIT; ++n) {
        std::string limit = ":SORT:BINN:LIMIT" + std::to_string(n) + " " + values[n - 1];
        absolute.push_back(limit);
        percent.push_back(limit + "PCT");
    }
    for (Texts* texts : {&absolute, &percent}) {
        texts->push_back(":SORT:BINN:ACKN");
        texts->push_back("*ESR?");
    }
    // The switch-off case passes a null array: with sorting off the limits are not read, so a
    // caller needs none.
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

// Codes follow the parameter position: id -1, state -2, bar -3, unit -4. The first bad one wins,
// so f(0, 2, 2, 2) gives -1 and f(1, 2, 2, 2) gives -2. Bar and unit are checked even with sorting
// off, although neither would be sent then.
TEST_F(Comparators, AllIntegersAreCheckedBeforeAnythingIsSent) {
    std::vector<WireCase> cases;
    using Limit = int (*)(int, int, int, int);
    // Both functions are brought to one signature with valid real arguments filled in, so the same
    // integer cases run against each. The lambdas capture nothing, which is what lets them convert
    // to the plain function pointer.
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
        // The case lambdas capture this copy because C++17 does not allow a structured binding
        // itself to be captured. It also keeps the pointer valid after the loop, when the cases
        // are run.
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

// With sorting on the limits and nominal are sent, so each must be finite:
// a NaN or an infinity returns its code (after unit's -4, in parameter
// order) and nothing is sent, not even the sorting switch.
TEST_F(Comparators, NonFiniteLimitsAndNominalsAreRefusedBeforeTheSwitch) {
    // Lower -1.5, upper 1.5 and nominal 100, with the value under test in
    // place of argument `which`.
    enum { kLower, kUpper, kNominal };
    // Gives back a call that takes only the value under test. `which` indexes the array, so the
    // enum must keep the order lower, upper, nominal. Everything is captured by copy, as the
    // returned call outlives this one.
    auto tolerance = [](int which, int unit) {
        return [=](double v) {
            double values[] = {-1.5, 1.5, 100.0};
            values[which] = v;
            return tovrin_comp_limit(1, 1, 0, values[kLower], values[kUpper], values[kNominal],
                                     unit);
        };
    };
    // kLimits and nominal 0.25, with the value under test in place of limit
    // `index`, or of the nominal for kClassNominal.
    constexpr int kClassNominal = -1;
    auto classification = [](int index) {
        return [=](double v) {
            double limits[tovrin_MAX_BINN_LIMIT];
            // Each call starts from a fresh copy, so a NaN put into one place cannot carry over
            // into the next case.
            std::copy(std::begin(kLimits), std::end(kLimits), limits);
            if (index != kClassNominal) limits[index] = v;
            return tovrin_class_comp_limit(1, 1, 0, limits, index == kClassNominal ? v : 0.25, 0);
        };
    };
    const Texts tolerance_sent = {":SORT:STATE 1",
                                  ":DISP:MENU 0",
                                  ":SORT:COMP:NOM 100",
                                  ":SORT:COMP:LLIMIT -1.5",
                                  ":SORT:COMP:HLIMIT 1.5",
                                  ":SORT:COMP:ACKN",
                                  "*ESR?"};
    // Entries 3 and 4 are the lower and upper limit; inserting a text before them in
    // tolerance_sent would put PCT on the wrong command. The menu stays at 0 because these calls
    // pass bar 0 with unit 1: the two arguments act independently.
    Texts percent_sent = tolerance_sent;
    percent_sent[3] += "PCT";
    percent_sent[4] += "PCT";
    // Builds the expected texts with one limit replaced. For kClassNominal the index is -1, which
    // n - 1 never equals as it runs from 0 to 7, so all eight limits keep their usual values and
    // `value` is not used.
    auto class_sent = [](const char* nominal, int index, const char* value) {
        Texts texts = {":SORT:STATE 1", ":DISP:MENU 0", std::string(":SORT:BINN:NOM ") + nominal};
        const char* values[] = {"-8", "-4", "-2", "-1", "1", "2", "4", "8.5"};
        for (int n = 1; n <= tovrin_MAX_BINN_LIMIT; ++n) {
            texts.push_back(":SORT:BINN:LIMIT" + std::to_string(n) + " " +
                            (n - 1 == index ? value : values[n - 1]));
        }
        texts.push_back(":SORT:BINN:ACKN");
        texts.push_back("*ESR?");
        return texts;
    };
    // Tolerance has one code per real argument, -5, -6 and -7. The class limits are one array
    // parameter and share -5, which puts the class nominal at -6. Trying the first and the last
    // limit shows that the check covers both ends of the array.
    expect_wire_cases(route, real_argument_wire_cases({
                                 {.name = "lower limit",
                                  .call = tolerance(kLower, 0),
                                  .finite_value = -1.5,
                                  .finite_texts = tolerance_sent,
                                  .code = -5},
                                 {.name = "upper limit",
                                  .call = tolerance(kUpper, 0),
                                  .finite_value = 1.5,
                                  .finite_texts = tolerance_sent,
                                  .code = -6},
                                 {.name = "nominal",
                                  .call = tolerance(kNominal, 0),
                                  .finite_value = 100.0,
                                  .finite_texts = tolerance_sent,
                                  .code = -7},
                                 {.name = "upper limit in percent",
                                  .call = tolerance(kUpper, 1),
                                  .finite_value = 1.5,
                                  .finite_texts = percent_sent,
                                  .code = -6},
                                 {.name = "first class limit",
                                  .call = classification(0),
                                  .finite_value = -8.0,
                                  .finite_texts = class_sent("0.25", 0, "-8"),
                                  .code = -5},
                                 {.name = "last class limit",
                                  .call = classification(7),
                                  .finite_value = 9.0,
                                  .finite_texts = class_sent("0.25", 7, "9"),
                                  .code = -5},
                                 {.name = "class nominal",
                                  .call = classification(kClassNominal),
                                  .finite_value = 0.5,
                                  .finite_texts = class_sent("0.5", kClassNominal, ""),
                                  .code = -6},
                             }));

    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Static, because the lambdas below use the array without capturing it; a plain local array
    // could not be named there.
    static const double kNanLimits[tovrin_MAX_BINN_LIMIT] = {kNan, kNan, kNan, kNan,
                                                             kNan, kNan, kNan, kNan};
    // Each of the first three calls has more than one bad argument or kind of check in play. An
    // infinite upper limit gives -6 before the NaN nominal can give -7, and unit 2 gives -4
    // although the lower limit is NaN.
    expect_wire_cases(route,
                      {
                          {"the first in parameter order",
                           [] { return tovrin_comp_limit(1, 1, 0, 0.0, kInf, kNan, 0); },
                           -6,
                           {}},
                          {"class limits before the nominal",
                           [] { return tovrin_class_comp_limit(1, 1, 0, kNanLimits, kNan, 0); },
                           -5,
                           {}},
                          {"integers first",
                           [] { return tovrin_comp_limit(1, 1, 0, kNan, 0.0, 0.0, 2); },
                           -4,
                           {}},
                          // Sorting off sends no limit, so none is checked.
                          {"tolerance off",
                           [] { return tovrin_comp_limit(1, 0, 0, kNan, kInf, -kInf, 0); },
                           0,
                           {":SORT:STATE 0"}},
                          {"classification off",
                           [] { return tovrin_class_comp_limit(1, 0, 0, kNanLimits, kNan, 1); },
                           0,
                           {":SORT:STATE 0"}},
                      });
}

// The execution error is the bit worth 16 in the event status. 24 is 16 + 8, so the bit must be
// tested by itself and not by comparing the whole value. The queue is read until it answers 0, yet
// the code returned is the first one read, -222, and not the later -221.
TEST_F(Comparators, AnExecutionErrorReturnsTheFirstQueuedErrorAfterDrainingTheQueue) {
    const Texts drain = {"*ESR?", "SYST:ERR?", "SYST:ERR?", "SYST:ERR?"};
    for (bool classification : {false, true}) {
        SCOPED_TRACE(classification ? "classification" : "tolerance");
        // Drops the 0 that SetUp queued for *ESR? and whatever the previous round left, so the
        // status set below is the one the call reads.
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
        // The text just ahead of the four drain queries has to be the acknowledge, which shows
        // that the status is asked for only after the limits were confirmed.
        EXPECT_EQ(texts[texts.size() - drain.size() - 1],
                  classification ? ":SORT:BINN:ACKN" : ":SORT:COMP:ACKN");
        EXPECT_EQ(Texts(texts.end() - static_cast<long>(drain.size()), texts.end()), drain);
    }
}

// Exchange 6 is the acknowledge: switch, menu, nominal, lower and upper limit come before it. The
// count of 6 messages shows that neither *ESR? nor an error query follows.
TEST_F(Comparators, AFailedAcknowledgeIsReportedWithoutTheStatusQuery) {
    route.fail_exchange(6, TOVRIN_ERR_WRITE);
    EXPECT_EQ(tovrin_comp_limit(1, 1, 0, -1.0, 1.0, 1.0, 0), TOVRIN_ERR_WRITE);
    EXPECT_EQ(route.texts().back(), ":SORT:COMP:ACKN");
    EXPECT_EQ(route.messages.size(), 6u);
}

// The three leading commands put LIMIT1 at exchange 4, so exchange 6 is LIMIT3. Limits 4 to 8, the
// acknowledge and the status query are not sent, and the failed exchange's own code is returned.
TEST_F(Comparators, AFailedLimitEndsTheLoop) {
    route.fail_exchange(6, TOVRIN_ERR_READ);
    EXPECT_EQ(tovrin_class_comp_limit(1, 1, 0, kLimits, 1.0, 0), TOVRIN_ERR_READ);
    EXPECT_EQ(route.texts(),
              (Texts{":SORT:STATE 1", ":DISP:MENU 0", ":SORT:BINN:NOM 1", ":SORT:BINN:LIMIT1 -8",
                     ":SORT:BINN:LIMIT2 -4", ":SORT:BINN:LIMIT3 -2"}));
}

// 1e300 is finite and so passes the argument check, but written without an exponent it needs 301
// digits, more than a command may hold. That text does not reach the route, while the commands
// before it have already gone out, including the sorting switch. As a nominal it comes third, so
// only two texts precede it.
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

// Counters fill the array from the front. Seven numbers for ten places still return 0 and leave
// the last three as they were, so a caller who must notice missing counters has to preset the
// array, as done here with -1.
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

    // The two reads above were exchanges 1 and 2, so 3 is the next one. A failed read leaves the
    // caller's counters alone, and the call with id 0 after it adds no message, which keeps the
    // total at 3.
    route.fail_exchange(3, TOVRIN_ERR_READ);
    int untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(tovrin_get_comp_data(1, untouched), TOVRIN_ERR_READ);
    EXPECT_EQ(std::vector<int>(untouched, untouched + 4), (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(tovrin_get_class_comp_data(0, classes), -1);
    EXPECT_EQ(route.messages.size(), 3u);
}

// Unlike the limit calls, a reset is not followed by *ESR?, so 0 means only that the command was
// sent. The instrument number is checked first, with 0 and 11 just outside the accepted range.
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
