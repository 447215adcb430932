// Failures through the Meter: each status other than TOVRIN_OK is a
// TovrinException that names the function, the status, its name and its
// text; the error queue's numbers come back from SystemError; a closed Meter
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
            runner.Add("the error queue's first number comes back from SystemError", ErrorQueue);
            runner.Add("a closed Meter refuses calls and its slot is free", Closed);
        }

        static void FailedCall()
        {
            Meter meter = Bench.Open();
            var failure = Expect.Throws<TovrinException>(() => meter.MeasRead(), "read without a measurement");
            Expect.Equal("tovrin_meas_read", failure.Function, "function");
            Expect.Equal(Tovrin.TOVRIN_ERR_NOT_MEASURING, failure.Status, "status");
            Expect.Equal("ERR_NOT_MEASURING", failure.Name, "name");
            Expect.Equal("tovrin_meas_read: the wait ended with no measurement running", failure.Text, "text");
            Expect.Equal("tovrin_meas_read: error 302 (ERR_NOT_MEASURING): " + failure.Text +
                         (failure.Detail.Length > 0 ? " [" + failure.Detail + "]" : ""), failure.Message, "message");

            // An argument check has no name of its own; nothing reaches the meter.
            TovrinException check = null;
            string[] sent = Bench.Sent(() => check = Expect.Throws<TovrinException>(
                () => meter.ConfigMeasMode(2, 0, 0), "mode 2"));
            Expect.Equal(-2, check.Status, "status of the check");
            Expect.Equal(null, check.Name, "name of the check");
            Expect.True(check.Text.StartsWith("argument check "), check.Text);
            Expect.True(check.Message.StartsWith("tovrin_config_meas_mode: error -2: argument check"), check.Message);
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
                F("address 31", -1, () => Meter.OpenGpib(31, Bench.T3s, 0)),
                F("reset 2", -2, () => Meter.OpenGpib(Bench.Address, Bench.T3s, 2)),
                F("no descriptor", Tovrin.TOVRIN_ERR_OPEN, () => {
                    TovrinSim.InjectFault(0, TovrinSim.FAULT_OPEN_FAIL, 1);
                    Meter.OpenGpib(Bench.Address, Bench.T3s, 0);
                }),
                F("no such tty", Tovrin.TOVRIN_COM_ERR_OPEN, () => {
                    Meter.PlatformSerialDevice(1, "/nonexistent/tovrin-tty");
                    Meter.OpenSerial(1, 9600, 0.5, 0, 1, 2, 0);
                }),
                F("a silent meter", Tovrin.TOVRIN_ERR_READ, () => {
                    Meter meter = Bench.Open(Bench.T100ms);
                    TovrinSim.InjectFault(Bench.Address, TovrinSim.FAULT_SILENT, 1);
                    meter.ReceiveScpi("*IDN?");
                }),
                F("a text too long", Tovrin.TOVRIN_ERR_TEXT_TOO_LONG,
                  () => Bench.Open().SendScpi(new string('A', 151))),
                F("the library while open", Tovrin.TOVRIN_ERR_LIBRARY_IN_USE,
                  () => { Bench.Open(); Meter.PlatformGpibLibrary(Bench.SimLibrary); }),
                F("limits out of order", -222, () => Bench.Open().CompLimit(1, 0, 3e-3, 1e-3, 2e-3, 0)),
            };
            foreach (Failure c in cases)
            {
                var failure = Expect.Throws<TovrinException>(c.Call, c.What);
                Expect.Equal(c.Status, failure.Status, c.What);
                Expect.Equal(TovrinStatus.Name(c.Status), failure.Name, c.What + ": name");
                Expect.True(failure.Text.Length > 0, c.What + ": text");
                Bench.TearDown();
            }
            Meter.PlatformSerialDevice(1, "");
            Expect.Equal("COM_ERR_OPEN", TovrinStatus.Name(Tovrin.TOVRIN_COM_ERR_OPEN), "serial name");
            Expect.Equal(null, TovrinStatus.Name(-222), "an instrument error has no name");
            Expect.True(TovrinStatus.Text(-222).StartsWith("an instrument error number"), "instrument error text");
            Expect.True(TovrinStatus.Text(322).Contains("device-dependent error"), "device error text");
        }

        static void ErrorQueue()
        {
            Meter meter = Bench.Open();
            Expect.Equal(0, meter.SystemError(), "empty queue");
            // A negative value goes out unchanged; the meter refuses it.
            meter.CoolManRk(-1.0);
            Expect.Equal(-222, meter.SystemError(), "first error");
            Expect.Equal(0, meter.SystemError(), "drained");
        }

        static void Closed()
        {
            Meter first = Bench.Open();
            Meter second = Meter.OpenGpib(Bench.Address + 1, Bench.T3s, 0);
            Expect.True(first.InstrumentID != second.InstrumentID, "two slots");
            int slot = second.InstrumentID;
            second.Close();
            Expect.Equal(Tovrin.TOVRIN_ERR_NOT_OPEN, Tovrin.tovrin_close(slot), "the closed slot");
            Expect.Throws<ObjectDisposedException>(() => second.MeasStart(), "call after Close");
            Expect.Throws<ObjectDisposedException>(() => second.Close(), "Close after Close");
            second.Dispose();

            slot = first.InstrumentID;
            first.Dispose();
            first.Dispose();
            Expect.Equal(Tovrin.TOVRIN_ERR_NOT_OPEN, Tovrin.tovrin_close(slot), "the disposed slot");
            Expect.Throws<ObjectDisposedException>(() => first.GetClassCompData(), "call after Dispose");
        }
    }
}
