// The two faults of the raw class, repeated through the Meter: a default
// StringBuilder (room for 16 characters) as the identity buffer of
// tovrin_init_gpib corrupted the heap, and an int[4] for the ten
// classification counters let the library write six past it. The Meter
// sizes both itself, and refuses caller arrays of the wrong length before
// anything is sent.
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
            runner.Add("caller arrays and texts are checked before anything is sent", CallerInputs);
        }

        static void IdentityWhole()
        {
            Meter meter = Bench.Open(Bench.T3s, Tovrin.TOVRIN_RESET_ON);
            Expect.Equal(Bench.Identity, meter.InstrumentIDString, "identity");
            Expect.True(meter.InstrumentIDString.Length > 16, "longer than a default StringBuilder holds");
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
                using (Meter meter = Meter.OpenGpib(Bench.Address, Bench.T3s, Tovrin.TOVRIN_RESET_OFF))
                {
                    Expect.Equal(Bench.Identity, meter.InstrumentIDString, "identity of open " + i);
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
            meter.ConfigMeasMode(Tovrin.TOVRIN_MODE_SINGLE, Tovrin.TOVRIN_AUTO_RANGE, Tovrin.TOVRIN_RESOL_HIGH);
            // Limits k milli-ohm, k = 1..8, absolute.
            var limits = new[] {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3, 7e-3, 8e-3};
            string[] sent = Bench.Sent(() => meter.ClassCompLimit(1, 0, limits, 4.5e-3, 0));
            Expect.Sequence(new[] {":SORT:STATE 1\n", ":DISP:MENU 0\n", ":SORT:BINN:NOM 0.0045\n",
                                   ":SORT:BINN:LIMIT1 0.001\n", ":SORT:BINN:LIMIT2 0.002\n",
                                   ":SORT:BINN:LIMIT3 0.003\n", ":SORT:BINN:LIMIT4 0.004\n",
                                   ":SORT:BINN:LIMIT5 0.005\n", ":SORT:BINN:LIMIT6 0.006\n",
                                   ":SORT:BINN:LIMIT7 0.007\n", ":SORT:BINN:LIMIT8 0.008\n",
                                   ":SORT:BINN:ACKN\n", "*ESR?\n"}, sent, "class limits");
            // Below limit 1, on limit 1, between 4 and 5, on limit 8, above limit 8 twice.
            foreach (double ohm in new[] {0.5e-3, 1e-3, 4.5e-3, 8e-3, 12e-3, 7.99e-3}) Bench.Measure(meter, ohm);
            int[] classes = meter.GetClassCompData();
            Expect.Sequence(new[] {1, 1, 0, 0, 1, 0, 0, 1, 2, 6}, classes, "class counters");
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Expect.Sequence(classes, meter.GetClassCompData(), "class counters read again");

            // -1 % .. +2 % around 2 milli-ohm.
            meter.CompLimit(1, 0, -1.0, 2.0, 2.0e-3, 1);
            foreach (double ohm in new[] {1.95e-3, 1.99e-3, 2.0e-3, 2.03e-3, 2.05e-3, 3.0e-3, 1.0e-3})
                Bench.Measure(meter, ohm);
            Expect.Sequence(new[] {2, 3, 2, 7}, meter.GetCompData(), "tolerance counters");
            Expect.Equal(0, meter.SystemError(), "error queue");
        }

        static void CallerInputs()
        {
            Meter meter = Bench.Open();
            var cases = new[] {
                Case("seven class limits", typeof(ArgumentException),
                     () => meter.ClassCompLimit(1, 0, new double[7], 1.0, 0)),
                Case("nine class limits", typeof(ArgumentException),
                     () => meter.ClassCompLimit(1, 0, new double[9], 1.0, 0)),
                Case("no class limits", typeof(ArgumentNullException),
                     () => meter.ClassCompLimit(1, 0, null, 1.0, 0)),
                Case("a fit of unequal arrays", typeof(ArgumentException),
                     () => Meter.CoolFit(new double[5], new double[6])),
                Case("a fit without values", typeof(ArgumentNullException),
                     () => Meter.CoolFit(new double[5], null)),
                Case("a negative read-out room", typeof(ArgumentOutOfRangeException),
                     () => meter.CoolReadMeasMax(-1)),
                Case("no command text", typeof(ArgumentNullException), () => meter.SendScpi(null)),
                Case("no query text", typeof(ArgumentNullException), () => meter.ReceiveScpi(null)),
            };
            foreach (var c in cases)
            {
                Exception thrown = null;
                string[] sent = Bench.Sent(() => thrown = Expect.Throws<Exception>(c.Value, c.Key));
                Expect.Equal(c.Type.Name, thrown.GetType().Name, c.Key);
                Expect.Equal(0, sent.Length, c.Key + ": messages sent");
            }
        }

        sealed class Refusal
        {
            public string Key;
            public Type Type;
            public Action Value;
        }

        static Refusal Case(string what, Type type, Action action)
        {
            return new Refusal {Key = what, Type = type, Value = action};
        }
    }
}
