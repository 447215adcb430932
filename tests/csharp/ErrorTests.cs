// Failures through the Meter: each status other than TOVRIN_OK is a
// TovrinException that names the function, the status, its name and its
// text; the error queue's numbers come back from ReadErrorQueue; a closed Meter
// refuses every call.
using System;

namespace TovrinDriver.Tests
{
    static class ErrorTests
    {
        public static void Register(TestRunner runner)
        {
            runner.Add("a failed call throws the function, status, name and text", FailedCall);
            runner.Add("failures of the driver, the bus and the meter, each with its status", Failures);
            runner.Add("the error queue's first number comes back from ReadErrorQueue", ErrorQueue);
            runner.Add("a closed Meter refuses calls and its slot is free", Closed);
        }

        static void FailedCall()
        {
            Meter meter = Bench.Open();
            var failure = Expect.Throws<TovrinException>(() => meter.ReadMeasurement(), "read without a measurement");
            Expect.Equal("tovrin_meas_read", failure.Function, "function");
            Expect.Equal(Tovrin.TOVRIN_ERR_NOT_MEASURING, failure.Status, "status");
            Expect.Equal("ERR_NOT_MEASURING", failure.Name, "name");
            Expect.Equal("tovrin_meas_read: the wait ended with no measurement running", failure.Text, "text");
            Expect.Equal("tovrin_meas_read: error 302 (ERR_NOT_MEASURING): " + failure.Text +
                         (failure.Detail.Length > 0 ? " [" + failure.Detail + "]" : ""), failure.Message, "message");

            // A check of the driver's own (a real the description gives no bounds) has no name;
            // nothing reaches the meter.
            TovrinException check = null;
            string[] sent = Bench.Sent(() => check = Expect.Throws<TovrinException>(
                () => meter.InitializeCoolingCurve(true, double.NaN), "a delay of NaN"));
            Expect.Equal(-3, check.Status, "status of the check");
            Expect.Equal(null, check.Name, "name of the check");
            Expect.True(check.Text.StartsWith("argument check "), check.Text);
            Expect.True(check.Message.StartsWith("tovrin_cool_meas_init: error -3: argument check"), check.Message);
            Expect.Equal(0, sent.Length, "messages sent after a failed check");
        }

        sealed class Failure
        {
            public string What;
            public Action Call;
            public int Status;
        }

        static Failure F(string what, int status, Action call)
        {
            return new Failure {What = what, Status = status, Call = call};
        }

        static void Failures()
        {
            Bench.Start();
            var cases = new[] {
                F("no descriptor", Tovrin.TOVRIN_ERR_OPEN, () => {
                    TovrinSim.InjectFault(0, TovrinSim.FAULT_OPEN_FAIL, 1);
                    Meter.OpenGpib(Bench.Address);
                }),
                F("no such tty", Tovrin.TOVRIN_COM_ERR_OPEN, () => {
                    Meter.SetSerialDevice(1, "/nonexistent/tovrin-tty");
                    Meter.OpenSerial(1, timeoutSeconds: 0.5);
                }),
                F("a silent meter", Tovrin.TOVRIN_ERR_READ, () => {
                    Meter meter = Bench.Open(0.1);
                    TovrinSim.InjectFault(Bench.Address, TovrinSim.FAULT_SILENT, 1);
                    meter.Query("*IDN?");
                }),
                F("a text too long", Tovrin.TOVRIN_ERR_TEXT_TOO_LONG,
                  () => Bench.Open().Send(new string('A', 151))),
                F("the library while open", Tovrin.TOVRIN_ERR_LIBRARY_IN_USE,
                  () => { Bench.Open(); Meter.SetGpibLibrary(Bench.SimLibrary); }),
                F("limits out of order", -222,
                  () => Bench.Open().SetComparatorLimits(true, false, 3e-3, 1e-3, 2e-3, false)),
            };
            foreach (Failure c in cases)
            {
                var failure = Expect.Throws<TovrinException>(c.Call, c.What);
                Expect.Equal(c.Status, failure.Status, c.What);
                Expect.Equal(TovrinStatus.Name(c.Status), failure.Name, c.What + ": name");
                Expect.True(failure.Text.Length > 0, c.What + ": text");
                Bench.TearDown();
            }
            Meter.SetSerialDevice(1, "");
            Expect.Equal("COM_ERR_OPEN", TovrinStatus.Name(Tovrin.TOVRIN_COM_ERR_OPEN), "serial name");
            Expect.Equal(null, TovrinStatus.Name(-222), "an instrument error has no name");
            Expect.True(TovrinStatus.Text(-222).StartsWith("an instrument error number"), "instrument error text");
            Expect.True(TovrinStatus.Text(322).Contains("device-dependent error"), "device error text");
        }

        static void ErrorQueue()
        {
            Meter meter = Bench.Open();
            Expect.Equal(0, meter.ReadErrorQueue(), "empty queue");
            // A negative value goes out unchanged; the meter refuses it.
            meter.SetColdResistance(-1.0);
            Expect.Equal(-222, meter.ReadErrorQueue(), "first error");
            Expect.Equal(0, meter.ReadErrorQueue(), "drained");
        }

        static void Closed()
        {
            Meter first = Bench.Open();
            Meter second = Meter.OpenGpib(Bench.Address + 1, 3.0);
            Expect.True(first.InstrumentID != second.InstrumentID, "two slots");
            int slot = second.InstrumentID;
            second.Close();
            Expect.Equal(Tovrin.TOVRIN_ERR_NOT_OPEN, Tovrin.tovrin_close(slot), "the closed slot");
            Expect.Throws<ObjectDisposedException>(() => second.StartMeasurement(), "call after Close");
            Expect.Throws<ObjectDisposedException>(() => second.Close(), "Close after Close");
            second.Dispose();

            slot = first.InstrumentID;
            first.Dispose();
            first.Dispose();
            Expect.Equal(Tovrin.TOVRIN_ERR_NOT_OPEN, Tovrin.tovrin_close(slot), "the disposed slot");
            Expect.Throws<ObjectDisposedException>(() => first.ReadClassCounters(), "call after Dispose");
        }
    }
}
