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
                    Meter.SetSerialDevice(1, pty);
                    using (Meter meter = Meter.OpenSerial(1, reset: true))
                    {
                        Expect.Equal(Bench.Identity, meter.Identity, "identity");
                        Expect.Equal(Bus.Serial, meter.Bus, "bus");
                        meter.SetBeeper(true);
                        Expect.Equal(10, meter.ReadClassCounters().Length, "class counters");
                        Expect.Equal(0, meter.ReadErrorQueue(), "error queue");
                        // Go-to-local is GPIB's: on an RS-232 Meter it would address a GPIB slot.
                        Expect.Throws<InvalidOperationException>(meter.GoToLocal, "go-to-local over RS-232");
                    }
                }
                finally
                {
                    Meter.SetSerialDevice(1, "");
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
