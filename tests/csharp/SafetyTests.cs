// The two faults of the raw class, repeated through the Meter: a default
// StringBuilder (room for 16 characters) as the identity buffer of
// tovrin_init_gpib corrupted the heap, and an int[4] for the ten
// classification counters let the library write six past it. The Meter
// sizes both itself (ArgumentTests: the caller's arrays of the wrong length).
using System;

namespace TovrinDriver.Tests
{
    static class SafetyTests
    {
        public static void Register(TestRunner runner)
        {
            runner.Add("the identity comes back whole, after the open's commands in order", IdentityWhole);
            runner.Add("a hundred opens and closes leave the heap sound", RepeatedOpens);
            runner.Add("the class counters come back as ten, the tolerance counters as four", Counters);
        }

        static void IdentityWhole()
        {
            Meter meter = Bench.Open(3.0, true);
            Expect.Equal(Bench.Identity, meter.Identity, "identity");
            Expect.True(meter.Identity.Length > 16, "longer than a default StringBuilder holds");
            Expect.True(meter.InstrumentID >= 1 && meter.InstrumentID <= Tovrin.tovrin_MAX_INSTR, "slot");
            Expect.Sequence(new[] {"*RST\n", "*CLS\n", "*IDN?\n", "STAT:OPER:ENAB 512\n", "*ESE 8\n", "*SRE 160\n"},
                            TovrinSim.Messages(Bench.Address), "open with reset");
            Expect.Equal(1, TovrinSim.DeviceClearCount(Bench.Address), "device clears");
        }

        static void RepeatedOpens()
        {
            Bench.Start();
            for (int i = 0; i < 100; ++i)
            {
                using (Meter meter = Meter.OpenGpib(Bench.Address, 3.0))
                {
                    Expect.Equal(Bench.Identity, meter.Identity, "identity of open " + i);
                }
                // The marshaller frees the identity buffer after each call: a heap overrun
                // shows here at the latest.
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            Expect.Equal(0, TovrinSim.OpenDescriptorCount(), "descriptors left open");
        }

        static void Counters()
        {
            Meter meter = Bench.Open();
            meter.ConfigureMode(MeasurementMode.Single, MeasurementRange.Auto, Resolution.High);
            // Limits k milli-ohm, k = 1..8, absolute.
            var limits = new[] {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3, 7e-3, 8e-3};
            string[] sent = Bench.Sent(() => meter.SetClassLimits(true, false, limits, 4.5e-3, false));
            Expect.Sequence(new[] {":SORT:STATE 1\n", ":DISP:MENU 0\n", ":SORT:BINN:NOM 0.0045\n",
                                   ":SORT:BINN:LIMIT1 0.001\n", ":SORT:BINN:LIMIT2 0.002\n",
                                   ":SORT:BINN:LIMIT3 0.003\n", ":SORT:BINN:LIMIT4 0.004\n",
                                   ":SORT:BINN:LIMIT5 0.005\n", ":SORT:BINN:LIMIT6 0.006\n",
                                   ":SORT:BINN:LIMIT7 0.007\n", ":SORT:BINN:LIMIT8 0.008\n",
                                   ":SORT:BINN:ACKN\n", "*ESR?\n"}, sent, "class limits");
            // Below limit 1, on limit 1, between 4 and 5, on limit 8, above limit 8 twice.
            foreach (double ohm in new[] {0.5e-3, 1e-3, 4.5e-3, 8e-3, 12e-3, 7.99e-3}) Bench.Measure(meter, ohm);
            int[] classes = meter.ReadClassCounters();
            Expect.Sequence(new[] {1, 1, 0, 0, 1, 0, 0, 1, 2, 6}, classes, "class counters");
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Expect.Sequence(classes, meter.ReadClassCounters(), "class counters read again");

            // -1 % .. +2 % around 2 milli-ohm.
            string[] percent = Bench.Sent(() => meter.SetComparatorLimits(true, false, -1.0, 2.0, 2.0e-3, true));
            Expect.Sequence(new[] {":SORT:STATE 1\n", ":DISP:MENU 0\n", ":SORT:COMP:NOM 0.002\n", ":SORT:COMP:LLIMIT -1PCT\n",
                                   ":SORT:COMP:HLIMIT 2PCT\n", ":SORT:COMP:ACKN\n", "*ESR?\n"}, percent, "limits in percent");
            foreach (double ohm in new[] {1.95e-3, 1.99e-3, 2.0e-3, 2.03e-3, 2.05e-3, 3.0e-3, 1.0e-3})
                Bench.Measure(meter, ohm);
            Expect.Sequence(new[] {2, 3, 2, 7}, meter.ReadComparatorCounters(), "tolerance counters");
            Expect.Equal(0, meter.ReadErrorQueue(), "error queue");
        }
    }
}
