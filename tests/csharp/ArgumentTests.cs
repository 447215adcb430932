// Arguments the Meter refuses before any call: each names the parameter, the
// value and what is allowed, with the bounds and choices of the API
// description, and the meter receives nothing.
using System;

namespace TovrinDriver.Tests
{
    static class ArgumentTests
    {
        public static void Register(TestRunner runner)
        {
            runner.Add("arguments outside the description's bounds and choices are refused before the call",
                       Refused);
            runner.Add("an argument on its bound is sent", OnTheBound);
        }

        sealed class Refusal
        {
            public string What;
            public Type Type;
            public string Parameter;
            public string Says;
            public Action<Meter> Call;
        }

        static Refusal R(string what, Type type, string parameter, string says, Action<Meter> call)
        {
            return new Refusal {What = what, Type = type, Parameter = parameter, Says = says, Call = call};
        }

        static readonly Type OutOfRange = typeof(ArgumentOutOfRangeException);
        static readonly Type Wrong = typeof(ArgumentException);
        static readonly Type Null = typeof(ArgumentNullException);

        static readonly Refusal[] Table = {
            R("averaging 1000", OutOfRange, "averaging", "averaging 1000 is outside 1 to 255",
              m => m.ConfigureSequence(Frequency.Hz50, 1, 1000, 1)),
            R("aperture 0", OutOfRange, "aperture", "aperture 0 is outside 1 to 9",
              m => m.ConfigureSequence(Frequency.Hz50, 0, 1, 1)),
            R("a frequency no enum member names", OutOfRange, "frequency", "frequency 3 is none of Frequency Hz16, Hz50, Hz60",
              m => m.ConfigureSequence((Frequency)3, 1, 1, 1)),
            R("range 12", OutOfRange, "range", "range 12 is none of MeasurementRange Auto, R200u, R2m",
              m => m.ConfigureMode(MeasurementMode.Single, (MeasurementRange)12, Resolution.High)),
            R("keyboard access 3", OutOfRange, "access", "access 3 is none of KeyboardAccess Full, Range, Measurement",
              m => m.SetKeyboard(false, (KeyboardAccess)3)),
            R("a manual temperature of 1000", OutOfRange, "manualTemperature",
              "manualTemperature 1000 is outside -70.0 to 999.989990234375",
              m => m.SetTemperatureCorrection(true, false, 1000.0)),
            R("a contrast of NaN", OutOfRange, "contrast", "contrast NaN is outside 0.0 to 1.0",
              m => m.SetContrast(double.NaN)),
            R("coefficient 11", OutOfRange, "number", "number 11 is outside 1 to 10",
              m => m.SetTemperatureCoefficient(11, 3930)),
            R("a read-out without room", OutOfRange, "maxRecords", "maxRecords -1 is below 0",
              m => m.ReadCoolingCurve(-1)),
            R("a trace buffer of 0 bytes", OutOfRange, "bufferSize", "bufferSize 0 is below 1",
              m => Meter.ReadTrace(0)),
            R("seven class limits", Wrong, "limits", "limits needs 8 values, has 7",
              m => m.SetClassLimits(true, false, new double[7], 1.0, false)),
            R("nine class limits", Wrong, "limits", "limits needs 8 values, has 9",
              m => m.SetClassLimits(true, false, new double[9], 1.0, false)),
            R("no class limits", Null, "limits", "", m => m.SetClassLimits(true, false, null, 1.0, false)),
            R("a fit of three points", Wrong, "times", "times needs 4 or more values, has 3",
              m => Meter.FitCoolingCurve(new[] {1.0, 2.0, 3.0}, new[] {3.0, 2.0, 1.0})),
            R("a fit of unequal arrays", Wrong, "values", "values needs 5 values, has 6",
              m => Meter.FitCoolingCurve(new double[5], new double[6])),
            R("a fit without values", Null, "values", "", m => Meter.FitCoolingCurve(new double[5], null)),
            R("no command text", Null, "command", "", m => m.Send(null)),
            R("no query text", Null, "query", "", m => m.Query(null)),
            R("GPIB address 31", OutOfRange, "address", "address 31 is outside 0 to 30",
              m => Meter.OpenGpib(31)),
            R("a GPIB time-out of 2000 s", OutOfRange, "timeoutSeconds",
              "timeoutSeconds 2000 s is no NI-488.2 time-out: more than 0 and at most 1000 s",
              m => Meter.OpenGpib(Bench.Address + 1, 2000.0)),
            R("a GPIB time-out of 0 s", OutOfRange, "timeoutSeconds", "timeoutSeconds 0 s is no NI-488.2 time-out",
              m => Meter.OpenGpib(Bench.Address + 1, 0.0)),
            R("a negative GPIB time-out", OutOfRange, "timeoutSeconds", "timeoutSeconds -2 s is no NI-488.2 time-out",
              m => Meter.OpenGpib(Bench.Address + 1, -2.0)),
            R("a time-out code 18", OutOfRange, "timeout", "timeout 18 is none of GpibTimeout TNone, T10us",
              m => Meter.OpenGpib(Bench.Address + 1, (GpibTimeout)18)),
            R("COM port 5", OutOfRange, "comPort", "comPort 5 is outside 1 to 4", m => Meter.OpenSerial(5)),
            R("300 baud", OutOfRange, "baudRate", "baudRate 300 is outside 1200 to 19200",
              m => Meter.OpenSerial(1, 300)),
            R("a negative serial time-out", OutOfRange, "timeoutSeconds",
              "timeoutSeconds -0.5 is outside 0.0 to 72000.0", m => Meter.OpenSerial(1, timeoutSeconds: -0.5)),
            R("user address 16", OutOfRange, "userAddress", "userAddress 16 is outside 0 to 15",
              m => Meter.OpenSerial(1, userAddress: 16)),
        };

        static void Refused()
        {
            Meter meter = Bench.Open();
            int descriptors = TovrinSim.OpenDescriptorCount();
            foreach (Refusal refusal in Table)
            {
                Exception thrown = null;
                string[] sent = Bench.Sent(() => thrown = Expect.Throws<Exception>(() => refusal.Call(meter), refusal.What));
                Expect.Equal(refusal.Type.Name, thrown.GetType().Name, refusal.What + ": exception");
                Expect.Equal(refusal.Parameter, ((ArgumentException)thrown).ParamName, refusal.What + ": parameter");
                Expect.True(thrown.Message.Contains(refusal.Says), refusal.What + ": message <" + thrown.Message + ">");
                Expect.Equal(0, sent.Length, refusal.What + ": messages sent");
            }
            // No open went as far as the library: no descriptor more, no serial port tried.
            Expect.Equal(descriptors, TovrinSim.OpenDescriptorCount(), "descriptors");
            Expect.Equal(0, TovrinSim.MessageCount(Bench.Address + 1), "messages to the second address");
        }

        static void OnTheBound()
        {
            Meter meter = Bench.Open();
            Expect.Sequence(new[] {":SENSE:LFR 16.7\n", ":SENSE:RES:APER 9\n", ":SENSE:RES:AVER 255\n", ":SENSE:RES:PAUS 1\n"},
                            Bench.Sent(() => meter.ConfigureSequence(Frequency.Hz16, 9, 255, 1)), "sequence on its bounds");
            Expect.Sequence(new[] {":SENS:CORR:TCOM:AUTO 0\n", ":SENS:CORR:TCOM:MAN -70\n", ":SENS:CORR 1\n"},
                            Bench.Sent(() => meter.SetTemperatureCorrection(true, false, -70.0)), "lowest manual temperature");
            Expect.Sequence(new[] {":DISP:CONT 1\n"}, Bench.Sent(() => meter.SetContrast(1.0)), "highest contrast");
            Expect.Equal(0, meter.ReadErrorQueue(), "the meter took them");
        }
    }
}
