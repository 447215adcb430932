// The test bench: the real driver, loaded through the assembly's dllmap,
// with the simulated meter's GPIB front beside the test program. Each case
// starts from a powered-on meter; the tear-down closes what it opened.
using System;
using System.Collections.Generic;
using System.IO;

namespace TovrinDriver.Tests
{
    static class Bench
    {
        public const int Address = 5;
        public const string Identity = "TOVRIN,SIMULATED METER,0,1.0";

        static readonly List<Meter> opened = new List<Meter>();

        // The file TovrinSim binds to: the driver must load this same one.
        public static string SimLibrary
        {
            get { return Path.Combine(AppDomain.CurrentDomain.BaseDirectory, "libtovrin_simgpib.so"); }
        }

        public static void Start()
        {
            TovrinSim.Reset();
            Meter.SetGpibLibrary(SimLibrary);
        }

        public static Meter Open(double timeoutSeconds = 3.0, bool reset = false)
        {
            Start();
            Meter meter = Meter.OpenGpib(Address, timeoutSeconds, reset);
            opened.Add(meter);
            return meter;
        }

        public static void TearDown()
        {
            foreach (Meter meter in opened) meter.Dispose();
            opened.Clear();
            Meter.SetGpibLibrary("");
        }

        // The messages the meter received while action ran.
        public static string[] Sent(Action action)
        {
            int before = TovrinSim.MessageCount(Address);
            action();
            string[] all = TovrinSim.Messages(Address);
            var sent = new string[all.Length - before];
            Array.Copy(all, before, sent, 0, sent.Length);
            return sent;
        }

        // Puts a part on the terminals and measures it once.
        public static double Measure(Meter meter, double ohm)
        {
            Expect.Equal(0, TovrinSim.SetResistance(Address, ohm), "set resistance");
            meter.StartMeasurement();
            return meter.ReadMeasurement().Value;
        }
    }
}
