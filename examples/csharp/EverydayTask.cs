// The everyday task in C#: open the meter, configure it, measure a part,
// sort parts with the tolerance comparator, record a winding's cooling
// curve and fit it, through the Meter of TovrinDriver.dll. A failed call
// throws a TovrinException; the meter is closed on the way out either way.
//
//   mono EverydayTask.exe                  the meter at GPIB address 5
//   mono EverydayTask.exe SIMULATED_GPIB   the simulated meter: its GPIB front's file
//
// Build: mcs -r:TovrinDriver.dll EverydayTask.cs Bench.cs TovrinSim.cs
using System;
using System.Globalization;
using TovrinDriver;

static class EverydayTask
{
    // The simulated bench's parts, in ohm: the meter sorts them; a real bench has its own.
    static readonly double[] Parts = {0.995e-3, 1.003e-3, 1.012e-3, 0.987e-3, 1.000e-3};
    const double WindingOhm = 1.2e-3;

    static string Fixed(double value, int decimals)
    {
        return value.ToString("F" + decimals, CultureInfo.InvariantCulture);
    }

    static string Milliohm(double ohm, int decimals)
    {
        return Fixed(ohm * 1e3, decimals) + " mOhm";
    }

    static double Measure(Meter meter)
    {
        meter.StartMeasurement();
        return meter.ReadMeasurement().Value;
    }

    static void SortParts(Meter meter, Bench bench)
    {
        // Tolerance -1 % .. +1 % around 1 milli-ohm, no bar display.
        meter.SetComparatorLimits(enabled: true, barDisplay: false, lowerLimit: -1.0, upperLimit: 1.0,
                                  nominal: 1.0e-3, percent: true);
        meter.ResetComparatorCounters();
        for (int i = 0; i < Parts.Length; ++i)
        {
            bench.PlacePart(i + 1, Parts[i]);
            Console.WriteLine("part " + (i + 1) + ": " + Milliohm(Measure(meter), 6));
        }
        int[] counters = meter.ReadComparatorCounters();
        Console.WriteLine("sorted: below " + counters[0] + ", pass " + counters[1] + ", above " + counters[2] +
                          ", total " + counters[3]);
        meter.SetComparatorLimits(false, false, 0.0, 0.0, 0.0, false);
    }

    static void CoolWinding(Meter meter, Bench bench)
    {
        bench.PlacePart(Parts.Length + 1, WindingOhm);
        double cold = Measure(meter);
        meter.SetCoolingCurve(true);
        meter.InitializeCoolingCurve(clearMemory: true, delaySeconds: 0.5);
        meter.SetColdResistance(cold);
        meter.SetTemperature1(measured: false, celsius: 20.0);
        meter.RemoveLoad();
        meter.StartCoolingCurve();
        bench.Wait(30.0);
        meter.StopCoolingCurve();

        CoolingCurve curve = meter.ReadCoolingCurve();
        Console.WriteLine("cooling curve: " + curve.Times.Length + " records from " + Fixed(curve.Times[0], 1) +
                          " s to " + Fixed(curve.Times[curve.Times.Length - 1], 1) + " s");
        CoolingFit fit = Meter.FitCoolingCurve(curve);
        Console.WriteLine("fit: R0 " + Milliohm(fit.R0, 4) + ", tau " + Fixed(fit.Tau, 2) + " s, Rinf " +
                          Milliohm(fit.RInfinity, 4));
        TemperatureRise rise = Meter.CalculateTemperatureRise(fit.R0, cold, 20.0, 20.0, Conductor.Copper);
        Console.WriteLine("winding: " + Fixed(rise.WindingTemperature, 1) + " C, rise " + Fixed(rise.Rise, 1) + " K");
    }

    static int Main(string[] args)
    {
        try
        {
            string simLibrary = args.Length > 0 ? args[0] : null;
            var bench = new Bench(simLibrary);
            if (simLibrary != null) Meter.SetGpibLibrary(simLibrary);
            using (Meter meter = Meter.OpenGpib(address: 5, timeoutSeconds: 10.0, reset: true))
            {
                Console.WriteLine("identity: " + meter.Identity);
                meter.ConfigureSequence(Frequency.Hz50, aperture: 1, averaging: 1, pause: 1);
                meter.ConfigureMode(MeasurementMode.Single, MeasurementRange.R2m, Resolution.High);
                bench.PlacePart(0, 1.234567e-3);
                Console.WriteLine("reading: " + Milliohm(Measure(meter), 6));

                SortParts(meter, bench);
                CoolWinding(meter, bench);
                meter.GoToLocal();
            }
            return 0;
        }
        catch (TovrinException failure)
        {
            Console.Error.WriteLine(failure.Message);
            return 1;
        }
    }
}
