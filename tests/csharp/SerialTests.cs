// The Meter over RS-232: the simulated meter's serial front (tovrin-sim) on
// a pty, COM1 mapped to it. What the meter received comes from the
// transcript tovrin-sim writes when it stops.
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.InteropServices;

namespace TovrinDriver.Tests
{
    static class SerialTests
    {
        public static string SimProgram;

        [DllImport("libc", EntryPoint = "kill")]
        static extern int Kill(int pid, int signal);

        const int SIGTERM = 15;

        public static void Register(TestRunner runner)
        {
            if (SimProgram == null) return;
            runner.Add("OpenSerial on a pty: the identity whole, the commands on the line", Session);
        }

        static void Session()
        {
            string transcript = Path.Combine(Path.GetTempPath(), "tovrin-csharp-" + Process.GetCurrentProcess().Id + ".txt");
            var start = new ProcessStartInfo(SimProgram, "--meter 1,2 --transcript " + transcript) {
                UseShellExecute = false, RedirectStandardOutput = true
            };
            using (Process sim = Process.Start(start))
            {
                try
                {
                    string pty = sim.StandardOutput.ReadLine();
                    Expect.True(pty != null && pty.StartsWith("/dev/"), "pty: " + pty);
                    Meter.PlatformSerialDevice(1, pty);
                    using (Meter meter = Meter.OpenSerial(1, 9600, 3.0, 0, 1, 2, Tovrin.TOVRIN_RESET_ON))
                    {
                        Expect.Equal(Bench.Identity, meter.InstrumentIDString, "identity");
                        meter.SystemBuzzer(1);
                        Expect.Equal(10, meter.GetClassCompData().Length, "class counters");
                        Expect.Equal(0, meter.SystemError(), "error queue");
                    }
                }
                finally
                {
                    Meter.PlatformSerialDevice(1, "");
                    Kill(sim.Id, SIGTERM);
                    Expect.True(sim.WaitForExit(10000), "tovrin-sim stops");
                }
            }
            string[] received = File.ReadAllLines(transcript);
            File.Delete(transcript);
            Expect.Sequence(new[] {"1,2 *RST", "1,2 *IDN?", "1,2 :SYSTEM:BEEPER 1", "1,2 :SORT:BINN:DATA?",
                                   "1,2 SYST:ERR?"}, received, "transcript");
        }
    }
}
