// The SCPI parser: long and short forms, the current path across ';',
// implied keywords, numeric suffixes, compound answers and the command
// errors of malformed headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meter/command_call.h"
#include "scpi/command_tree.h"
#include "scpi/program_message.h"
#include "scpi/scpi_errors.h"
#include "tests/meter/meter_session.h"

namespace tovrin::sim {
namespace {

TEST(ScpiPathRules, SemicolonContinuesAtTheCurrentPathAndColonGoesToTheRoot) {
    MeterSession session;
    EXPECT_EQ(session.query("SENS:RES:RANG 1MOHM;RANG?"), "1.000000E-03OHM\r\n");
    EXPECT_EQ(session.query(":SENSE:RES:APER 3;AVER 7;:SENS:RES:APER?;AVER?"), "3;7\r\n");
    // A common command between two units leaves the path where it was.
    EXPECT_EQ(session.query("SENS:RES:PAUS 4;*CLS;PAUS?"), "4\r\n");
    EXPECT_EQ(session.next_error(), 0);
    // Without the colon the second header continues under SENS:RES.
    EXPECT_EQ(session.query("SENS:RES:APER 2;SENS:LFR?"), "");
    EXPECT_EQ(session.next_error(), kUndefinedHeader);
    EXPECT_EQ(session.query("sense:resistance:aperture?"), "2\r\n");
}

TEST(ScpiPathRules, ImpliedKeywordsMayBeLeftOut) {
    MeterSession session;
    session.send("RES:RANG 10OHM");  // [SENSe]
    session.send("INIT:CONT 1");
    session.send("ABOR");
    EXPECT_EQ(session.query("SENS:RES:RANG:UPP?;:LFR?;:SOUR:CURR:LEV?;:STAT:OPER?"),
              "1.000000E+01OHM;50;DEF;16\r\n");
    EXPECT_EQ(session.next_error(), 0);
}

TEST(ScpiPathRules, EveryAnswerEndsWithCrLfAndEmptyMessagesAreSilent) {
    MeterSession session;
    session.meter.receive("\n", true);
    session.meter.receive(":INIT:CONT 0\n\n", true);  // a command with a line feed of its own
    session.meter.receive("  ;  \n", true);
    EXPECT_EQ(session.meter.errors().count(), 0u);
    EXPECT_EQ(session.meter.message_log().count(), 4u);
    EXPECT_EQ(*session.meter.message_log().message(2), "\n");
    EXPECT_EQ(session.query("*IDN?;*TST?;SYST:ERR?"),
              "TOVRIN,SIMULATED METER,0,1.0;0;0,\"No error\"\r\n");
}

TEST(ScpiPathRules, MalformedHeadersAreCommandErrors) {
    struct Case {
        const char* message;
        int error;
    };
    const Case cases[] = {
        {.message = "SENS::LFR 50", .error = kSyntaxError},
        {.message = "SENS:L?FR 50", .error = kSyntaxError},
        {.message = "SENS:LFR,50", .error = kHeaderSeparatorError},
        {.message = ":SENS:RESISTANCEXYZ:APER 1", .error = kMnemonicTooLong},
        {.message = "*ID N?", .error = kUndefinedHeader},
        {.message = "SENS:LFR", .error = kMissingParameter},
        {.message = "SENS:LFR 50,60", .error = kParameterNotAllowed},
        {.message = "SENS:LFR 50,", .error = kSyntaxError},
        {.message = "*IDN", .error = kUndefinedHeader},                 // query only
        {.message = "ABOR?", .error = kUndefinedHeader},                // command only
        {.message = "SENS:RES:RANG2 1OHM", .error = kUndefinedHeader},  // takes no suffix
    };
    for (const Case& c : cases) {
        MeterSession session;
        session.send(c.message);
        EXPECT_EQ(session.next_error(), c.error) << c.message;
        EXPECT_EQ(session.meter.status().read_event_status(), 32) << c.message;
    }
}

// A module's tree with suffixed keywords, as later modules register them.
TEST(ScpiPathRules, NumericSuffixesReachTheHandler) {
    CommandTree tree;
    std::vector<int> seen;
    tree.add("CALCulate:LIMit#1-8:UPPer",
             {.set = [&seen](CommandCall& call) { seen.push_back(call.suffix()); }});
    tree.add("OUTPut:TTLTrg#0-1:LEVel",
             {.set = [&seen](CommandCall& call) { seen.push_back(100 + call.suffix()); }});
    Meter meter;
    auto run = [&](const char* header) {
        std::vector<ProgramUnit> units = split_program_message(header);
        Resolution resolution = tree.resolve(tree.root(), units.front().header);
        if (resolution.error != 0) return resolution.error;
        CommandCall call(meter, units.front().parameters, resolution.suffixes);
        resolution.handlers->set(call);
        return 0;
    };
    EXPECT_EQ(run("CALC:LIM8:UPP 1"), 0);
    EXPECT_EQ(run("calculate:limit:upper 1"), 0);  // no suffix means 1
    EXPECT_EQ(run(":OUTP:TTLTRG0:LEVEL 1"), 0);
    EXPECT_EQ(run("CALC:LIM9:UPP 1"), kHeaderSuffixOutOfRange);
    EXPECT_EQ(run("CALC:LIM0:UPP 1"), kHeaderSuffixOutOfRange);
    EXPECT_EQ(seen, (std::vector<int>{8, 1, 100}));
}

TEST(ScpiPathRules, TwoModulesCannotTakeTheSameCommand) {
    CommandTree tree;
    tree.add("SYSTem:BEEPer", {.set = [](CommandCall&) {}});
    EXPECT_THROW(tree.add("SYSTem:BEEPer", {.set = [](CommandCall&) {}}), std::logic_error);
    tree.add("SYSTem:BEEPer", {.query = [](CommandCall&) {}});  // the other form is free
    // One spelling per keyword, and no two short forms alike under a node.
    EXPECT_THROW(tree.add("SYST:KLOCk", {.set = [](CommandCall&) {}}), std::logic_error);
    EXPECT_THROW(tree.add("SYSTem:BEEPing", {.set = [](CommandCall&) {}}), std::logic_error);
    tree.add("SORT:BINNing:LIMit#1-8", {.set = [](CommandCall&) {}});
    // Every path through a suffixed keyword gives it the same range.
    EXPECT_THROW(tree.add("SORT:BINNing:LIMit#1-4:X", {.set = [](CommandCall&) {}}),
                 std::logic_error);
    EXPECT_THROW(tree.add("SORT:BINNing:LIMit:Y", {.set = [](CommandCall&) {}}), std::logic_error);
}

TEST(ScpiPathRules, QuotedSemicolonsDoNotSplit) {
    std::vector<ProgramUnit> units = split_program_message("DISP:TEXT \"a;b\",'c,d';*CLS");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].parameters, (std::vector<std::string>{"\"a;b\"", "'c,d'"}));
    EXPECT_TRUE(units[1].header.common);
}

}  // namespace
}  // namespace tovrin::sim
