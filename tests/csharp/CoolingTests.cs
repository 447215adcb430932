// The cooling curve through the Meter: a recording of the simulated winding
// read back with arrays the Meter allocates (never more than the room the
// caller grants), the whole curve, and the fit and temperature rise on it.
using System;

namespace TovrinDriver.Tests
{
    static class CoolingTests
    {
        // A winding of 4 milli-ohm cold, 5 hot, tau 20 s, sampled every 0.1 s after 0.5 s.
        const double Cold = 0.004, Hot = 0.005, Tau = 20.0, Interval = 0.1, Delay = 0.5;

        public static void Register(TestRunner runner)
        {
            runner.Add("the bounded read-out returns every record on the law, sized to the count", ReadOut);
            runner.Add("a read-out with too little room throws 239, the whole curve reads in full", TooLittleRoom);
            runner.Add("the fit and the temperature rise of the recorded curve", FitAndRise);
        }

        static Meter Record(double seconds)
        {
            Meter meter = Bench.Open();
            Expect.Equal(0, TovrinSim.SetResistance(Bench.Address, Cold), "cold resistance");
            Expect.Equal(0, TovrinSim.SetCoolingLaw(Bench.Address, Hot, Tau, Interval), "law");
            meter.SetCoolingCurve(true);
            meter.InitializeCoolingCurve(true, Delay);
            meter.RemoveLoad();
            meter.StartCoolingCurve();
            Expect.Equal(0, TovrinSim.AdvanceClock(seconds), "clock");
            meter.StopCoolingCurve();
            return meter;
        }

        static void ExpectOnTheLaw(CoolingCurve curve, int count)
        {
            Expect.Equal(count, curve.Times.Length, "times");
            Expect.Equal(count, curve.Values.Length, "values");
            Expect.Equal("OHM", curve.Unit, "unit");
            Expect.True(curve.Times[0] >= Delay, "first record after the delay");
            for (int i = 0; i < count; ++i)
            {
                double expected = Cold + (Hot - Cold) * Math.Exp(-curve.Times[i] / Tau);
                Expect.Near(expected, curve.Values[i], expected * 1e-6, "record " + i);
                if (i > 0) Expect.Near(Interval, curve.Times[i] - curve.Times[i - 1], 1.5e-3, "interval " + i);
            }
        }

        static void ReadOut()
        {
            Meter meter = Record(30.0);
            int held = TovrinSim.CoolingRecordCount(Bench.Address);
            Expect.True(held >= 295 && held <= 320, "records held: " + held);
            CoolingCurve curve = default(CoolingCurve);
            string[] sent = Bench.Sent(() => curve = meter.ReadCoolingCurve(held + 50));
            Expect.Sequence(new[] {"CCUR:DATA?\n"}, sent, "read-out");
            ExpectOnTheLaw(curve, held);
            // Room for exactly the records held is enough.
            ExpectOnTheLaw(meter.ReadCoolingCurve(held), held);
        }

        static void TooLittleRoom()
        {
            Meter meter = Record(30.0);
            int held = TovrinSim.CoolingRecordCount(Bench.Address);
            var failure = Expect.Throws<TovrinException>(() => meter.ReadCoolingCurve(100), "100 of " + held);
            Expect.Equal(Tovrin.TOVRIN_ERR_TOO_MANY_RECORDS, failure.Status, "status");
            Expect.Equal("ERR_TOO_MANY_RECORDS", failure.Name, "name");
            // The rest of the answer was read and dropped: the next exchange is clean.
            Expect.Equal(Bench.Identity, meter.Query("*IDN?"), "identity after the read-out");
            ExpectOnTheLaw(meter.ReadCoolingCurve(), held);
        }

        static void FitAndRise()
        {
            Meter meter = Record(30.0);
            CoolingCurve curve = meter.ReadCoolingCurve();
            CoolingFit fit = Meter.FitCoolingCurve(curve);
            // Back to the switch-off, before the first sample: the hot resistance.
            Expect.Near(Hot, fit.R0, Hot * 1e-5, "R0");
            Expect.Near(Tau, fit.Tau, Tau * 1e-3, "tau");
            Expect.Near(Cold, fit.RInfinity, Cold * 1e-3, "Rinf");
            Expect.True(fit.Residual >= 0 && fit.Residual < 1e-8, "residual " + fit.Residual);

            // Copper, 4 milli-ohm at 20 degrees: 5 milli-ohm is 83.75 degrees, 63.75 K over 20.
            TemperatureRise rise = Meter.CalculateTemperatureRise(Hot, Cold, 20.0, 20.0, Conductor.Copper);
            Expect.Near(83.75, rise.WindingTemperature, 1e-9, "winding temperature");
            Expect.Near(63.75, rise.Rise, 1e-9, "rise");

            var flat = Expect.Throws<TovrinException>(
                () => Meter.FitCoolingCurve(new[] {1.0, 2.0, 3.0, 4.0, 5.0}, new[] {1.0, 1.0, 1.0, 1.0, 1.0}), "flat");
            Expect.Equal(Tovrin.TOVRIN_ERR_NO_DECAY, flat.Status, "status of a flat curve");
        }
    }
}
