// GPIB time-outs in seconds: the smallest NI-488.2 code that is not shorter,
// as the command-line tool takes --timeout, and the code that reaches the
// bus (ibtmo, in the driver's I/O trace).
using System;
using System.Text.RegularExpressions;

namespace TovrinDriver.Tests
{
    static class TimeoutTests
    {
        public static void Register(TestRunner runner)
        {
            runner.Add("a time-out in seconds takes the smallest NI-488.2 code not shorter", Codes);
            runner.Add("the open passes the code of its time-out to ibtmo", OnTheBus);
        }

        static void Codes()
        {
            var cases = new[] {
                Tuple.Create(1e-6, GpibTimeout.T10us), Tuple.Create(1e-5, GpibTimeout.T10us),
                Tuple.Create(0.3, GpibTimeout.T300ms), Tuple.Create(0.31, GpibTimeout.T1s),
                Tuple.Create(1.0, GpibTimeout.T1s), Tuple.Create(10.0, GpibTimeout.T10s),
                Tuple.Create(12.0, GpibTimeout.T30s), Tuple.Create(999.9, GpibTimeout.T1000s),
                Tuple.Create(1000.0, GpibTimeout.T1000s),
            };
            foreach (var c in cases) Expect.Equal(c.Item2, GpibTimeouts.AtLeast(c.Item1), c.Item1 + " s");
            Expect.Equal(3.0, GpibTimeout.T3s.Seconds(), "seconds of T3s");
            Expect.Equal(1e-4, GpibTimeout.T100us.Seconds(), "seconds of T100us");
            Expect.True(double.IsPositiveInfinity(GpibTimeout.TNone.Seconds()), "TNone waits without end");
            foreach (double refused in new[] {0.0, -1.0, 1000.1, double.NaN, double.PositiveInfinity})
            {
                var thrown = Expect.Throws<ArgumentOutOfRangeException>(() => GpibTimeouts.AtLeast(refused, "t"),
                                                                        refused + " s");
                Expect.Equal("t", thrown.ParamName, refused + " s: parameter");
            }
        }

        static int TimeoutOfOpen(Func<Meter> open)
        {
            Meter.EnableTrace(true);
            try
            {
                using (open()) { }
                Match code = Regex.Match(Meter.ReadTrace(), @" ibtmo ud \d+ tmo (\d+):");
                Expect.True(code.Success, "no ibtmo in the trace");
                return int.Parse(code.Groups[1].Value);
            }
            finally
            {
                Meter.EnableTrace(false);
            }
        }

        static void OnTheBus()
        {
            Bench.Start();
            Expect.Equal((int)GpibTimeout.T30s, TimeoutOfOpen(() => Meter.OpenGpib(Bench.Address, 12.0)), "12 s");
            Expect.Equal((int)GpibTimeout.T10s, TimeoutOfOpen(() => Meter.OpenGpib(Bench.Address)), "the default");
            Expect.Equal((int)GpibTimeout.T100ms,
                         TimeoutOfOpen(() => Meter.OpenGpib(Bench.Address, GpibTimeout.T100ms)), "a code");
        }
    }
}
