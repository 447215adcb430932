// The Meter over RS-232: the simulated meter's serial front (tovrin-sim) on
// a pty, COM1 mapped to it. What the meter received comes from the
// transcript tovrin-sim writes when it stops. Beside it, threads with a GPIB
// and an RS-232 Meter at once.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.InteropServices;
using System.Threading;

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
            runner.Add("threads with a GPIB and an RS-232 Meter each reach their own meter only", TwoBuses);
        }

        // Runs tovrin-sim (meter 1,2) with options, COM1 mapped to its pty, around session;
        // returns the messages it received, "GROUP,USER MESSAGE" each.
        static string[] WithSerialMeter(string options, Action session)
        {
            string transcript = Path.Combine(Path.GetTempPath(), "tovrin-csharp-" + Process.GetCurrentProcess().Id + ".txt");
            var start = new ProcessStartInfo(SimProgram, "--meter 1,2 " + options + " --transcript " + transcript) {
                UseShellExecute = false, RedirectStandardOutput = true
            };
            using (Process sim = Process.Start(start))
            {
                try
                {
                    string pty = sim.StandardOutput.ReadLine();
                    Expect.True(pty != null && pty.StartsWith("/dev/"), "pty: " + pty);
                    Meter.SetSerialDevice(1, pty);
                    session();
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
            return received;
        }

        static void Session()
        {
            string[] received = WithSerialMeter("", () => {
                // The defaults are the tool's: 9600 baud, 2 s, group 1, user 2.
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
            });
            Expect.Sequence(new[] {"1,2 *RST", "1,2 *IDN?", "1,2 :SYSTEM:BEEPER 1", "1,2 :SORT:BINN:DATA?",
                                   "1,2 SYST:ERR?"}, received, "transcript");
        }

        const int Rounds = 12;

        // One thread's work on its Meter: the averaging it set, read back, and a
        // measurement of its own meter's part, Rounds times.
        static List<string> Work(Meter meter, int averaging, Barrier start)
        {
            var seen = new List<string>();
            meter.ConfigureSequence(Frequency.Hz50, 1, averaging, 1);
            start.SignalAndWait();
            for (int round = 0; round < Rounds; ++round)
            {
                seen.Add(meter.Query(":SENS:RES:AVER?"));
                meter.StartMeasurement();
                seen.Add(meter.ReadMeasurement().Value.ToString("R"));
            }
            return seen;
        }

        static void TwoBuses()
        {
            List<string> gpibSeen = null, serialSeen = null;
            Exception gpibFailure = null, serialFailure = null;
            string[] gpibSent = null;
            string[] received = WithSerialMeter("--resistance 0.002", () => {
                Meter gpib = Bench.Open();
                Expect.Equal(0, TovrinSim.SetResistance(Bench.Address, 0.001), "GPIB part");
                // The serial open is the latest: by the process-wide choice, every call would
                // go to RS-232 now, and both Meters have instrumentID 1.
                using (Meter serial = Meter.OpenSerial(1))
                {
                    Expect.Equal(gpib.InstrumentID, serial.InstrumentID, "one slot number on both buses");
                    var start = new Barrier(2);
                    var gpibThread = new Thread(() => {
                        try { gpibSeen = Work(gpib, 3, start); } catch (Exception e) { gpibFailure = e; start.RemoveParticipant(); }
                    });
                    var serialThread = new Thread(() => {
                        try { serialSeen = Work(serial, 7, start); } catch (Exception e) { serialFailure = e; start.RemoveParticipant(); }
                    });
                    gpibThread.Start();
                    serialThread.Start();
                    Expect.True(gpibThread.Join(60000) && serialThread.Join(60000), "the threads end");
                    gpibSent = TovrinSim.Messages(Bench.Address);
                }
            });
            Expect.Equal(null, gpibFailure, "GPIB thread");
            Expect.Equal(null, serialFailure, "RS-232 thread");
            for (int i = 0; i < 2 * Rounds; i += 2)
            {
                Expect.Equal("3", gpibSeen[i], "GPIB averaging, round " + i / 2);
                Expect.Equal("0.001", gpibSeen[i + 1], "GPIB reading, round " + i / 2);
                Expect.Equal("7", serialSeen[i], "RS-232 averaging, round " + i / 2);
                Expect.Equal("0.002", serialSeen[i + 1], "RS-232 reading, round " + i / 2);
            }
            // Each meter received its own thread's messages and no other: per round a query,
            // the start's register read and :INIT, the wait's reads and the fetch.
            var serialQueries = Array.FindAll(received, line => line == "1,2 :SENS:RES:AVER?");
            Expect.Equal(Rounds, serialQueries.Length, "averaging queries over RS-232");
            Expect.Equal(1, Array.FindAll(received, line => line == "1,2 :SENSE:RES:AVER 7").Length,
                         "RS-232 averaging set once, by its own thread");
            Expect.True(Array.TrueForAll(received, line => !line.Contains("AVER 3")), "no GPIB setting over RS-232");
            Expect.Equal(Rounds, Array.FindAll(gpibSent, m => m == ":SENS:RES:AVER?\n").Length,
                         "averaging queries over GPIB");
            Expect.Equal(1, Array.FindAll(gpibSent, m => m == ":SENSE:RES:AVER 3\n").Length,
                         "GPIB averaging set once, by its own thread");
            Expect.True(Array.TrueForAll(gpibSent, m => !m.Contains("AVER 7")), "no RS-232 setting over GPIB");
        }
    }
}
