// Every command method of the Meter, as the meter receives it: distinct
// argument values show that each reaches its place in the call. The reads
// come back as values.
using System;

namespace TovrinDriver.Tests
{
    static class WireTests
    {
        public static void Register(TestRunner runner)
        {
            runner.Add("each command method sends its messages in order", Commands);
            runner.Add("reads come back as values and units", Reads);
            runner.Add("go-to-local sends no message and leaves remote", Local);
        }

        sealed class Command
        {
            public string What;
            public Action<Meter> Call;
            public string[] Messages;
        }

        static Command C(string what, Action<Meter> call, params string[] messages)
        {
            return new Command {What = what, Call = call, Messages = messages};
        }

        // In an order the meter takes without an error: a start while the repetition mode
        // still measures would be refused.
        static readonly Command[] Table = {
            C("measure start", m => m.StartMeasurement(), ":STAT:OPER:EVEN?\n", ":INIT\n"),
            C("measure stop", m => m.StopMeasurement(), ":ABORT\n"),
            C("sequence", m => m.ConfigureSequence(Frequency.Hz60, 4, 16, 32),
              ":SENSE:LFR 60\n", ":SENSE:RES:APER 4\n", ":SENSE:RES:AVER 16\n", ":SENSE:RES:PAUS 32\n"),
            C("mode", m => m.ConfigureMode(MeasurementMode.Repetition, MeasurementRange.R20m, Resolution.Low),
              ":INIT:CONT 1\n", ":SENSE:RES:RANG 10MOHM\n", ":SENSE:RES:RES MIN\n"),
            C("single again", m => m.ConfigureMode(MeasurementMode.Single, MeasurementRange.Auto, Resolution.High),
              ":INIT:CONT 0\n", ":SENSE:RES:RANG:AUTO ON\n", ":SENSE:RES:RES MAX\n"),
            C("current", m => m.ConfigureCurrent(CurrentShape.Bipolar, CurrentLevel.Large, Loading.Inductive),
              ":SOUR:FUNC PULSE\n", ":SOUR:CURR:REF:STAT OFF\n", ":SOUR:CURR MAX\n", ":SENS:RES:LOAD COMP\n"),
            C("grounding", m => m.ConfigureGrounding(Ground.Float), ":INPUT:LOW FLOAT\n"),
            C("coefficient", m => m.SetTemperatureCoefficient(3, 3930), ":SENS:CORR:TCOM:TCO3 3930\n"),
            C("correction", m => m.SetTemperatureCorrection(true, false, 40.5),
              ":SENS:CORR:TCOM:AUTO 0\n", ":SENS:CORR:TCOM:MAN 40.5\n", ":SENS:CORR 1\n"),
            C("correction measured, off", m => m.SetTemperatureCorrection(false, true, 40.5),
              ":SENS:CORR:TCOM:AUTO 1\n", ":SENS:CORR 0\n"),
            C("temperature", m => m.ReadTemperature(), ":SENS:CORR:TCOM:MAN?\n"),
            C("comparator reset", m => m.ResetComparatorCounters(), ":SORT:COMP:DATA:RESET\n"),
            C("comparator limits", m => m.SetComparatorLimits(true, true, 1.5e-3, 2.5e-3, 2.0e-3, false),
              ":SORT:STATE 1\n", ":DISP:MENU 1\n", ":SORT:COMP:NOM 0.002\n", ":SORT:COMP:LLIMIT 0.0015\n",
              ":SORT:COMP:HLIMIT 0.0025\n", ":SORT:COMP:ACKN\n", "*ESR?\n"),
            C("comparator data", m => m.ReadComparatorCounters(), ":SORT:COMP:DATA?\n"),
            C("class reset", m => m.ResetClassCounters(), ":SORT:BINN:DATA:RESET\n"),
            C("class data", m => m.ReadClassCounters(), ":SORT:BINN:DATA?\n"),
            C("sorting off", m => m.SetClassLimits(false, false, new double[8], 0.0, false), ":SORT:STATE 0\n"),
            C("cooling state", m => m.SetCoolingCurve(true), ":CCUR:STATE 1\n"),
            C("cooling init", m => m.InitializeCoolingCurve(true, 2.5), ":CCUR:CLE\n", ":CCUR:DEL 2.5\n"),
            C("cold resistance", m => m.SetColdResistance(0.00123), ":CCUR:CRES 0.00123\n"),
            C("cold start", m => m.StartColdResistance(), ":CCUR:CRES:INIT\n", "\n"),
            C("cold stop", m => m.StopColdResistance(), ":CCUR:CRES:ABOR\n", "\n"),
            C("cold read", m => m.ReadColdResistance(), "CCUR:CRES?\n"),
            C("temperature 1 measured", m => m.SetTemperature1(true, 99.0), "CCUR:BTEM:INIT\n"),
            C("temperature 1 entered", m => m.SetTemperature1(false, 75.5), ":CCUR:BTEM 75.5\n"),
            C("temperature 1 read", m => m.ReadTemperature1(), "CCUR:BTEM?\n"),
            C("temperature 2 entered", m => m.SetTemperature2(false, 30.25), ":CCUR:ETEM 30.25\n"),
            C("temperature 2 read", m => m.ReadTemperature2(), "CCUR:ETEM?\n"),
            C("load off", m => m.RemoveLoad(), ":CCUR:CHAR OFF\n"),
            C("recording start", m => m.StartCoolingCurve(), ":CCUR:INIT\n"),
            C("recording stop", m => m.StopCoolingCurve(), ":CCUR:ABOR\n", "\n"),
            C("display by mass", m => m.SetDisplayMode(true, DisplayMode.ResistivityByMass, 100.0, 2.5, 1.5, 8.9, 12.25, 0.75),
              ":CALC:STATE OFF\n", ":CALC:MATH RHO2\n", ":TRACE:DATA MASS,12.25\n", ":TRACE:DATA LENGTH2,2.5\n",
              ":TRACE:DATA LENGTH3,0.75\n", ":TRACE:DATA DENSITY,8.9\n", ":CALC:STATE ON\n", "\n"),
            C("display nominal", m => m.SetDisplayMode(true, DisplayMode.Deviation, 100.0, 2.5, 1.5, 8.9, 12.25, 0.75),
              ":CALC:STATE OFF\n", ":CALC:MATH DELTA%\n", ":TRACE:DATA NOMINAL,100\n", "\n",
              ":CALC:STATE ON\n", "\n"),
            C("display off", m => m.SetDisplayMode(false, DisplayMode.OhmPerM, 0, 0, 0, 0, 0, 0), ":CALC:STATE OFF\n"),
            C("display enable", m => m.SetDisplay(false), ":DISP:ENAB 0\n", "\n"),
            C("contrast", m => m.SetContrast(0.25), ":DISP:CONT 0.25\n"),
            C("outputs", m => m.SetOutputs(true, false), ":OUTP:TTLTRG0:LEVEL 0\n", ":OUTP:TTLTRG1:LEVEL 1\n"),
            C("keyboard", m => m.SetKeyboard(true, KeyboardAccess.Measurement), ":SYST:KEYB:ACC MEAS\n", ":SYST:KLOC 1\n", "\n"),
            C("buzzer", m => m.SetBeeper(true), ":SYSTEM:BEEPER 1\n"),
            C("error queue", m => m.ReadErrorQueue(), "SYST:ERR?\n"),
            C("send", m => m.Send("*CLS"), "*CLS\n"),
            C("receive", m => m.Query("*IDN?"), "*IDN?\n"),
        };

        static void Commands()
        {
            Meter meter = Bench.Open();
            foreach (Command command in Table)
            {
                Expect.Sequence(command.Messages, Bench.Sent(() => command.Call(meter)), command.What);
            }
            // The meter took every one of them.
            Expect.Equal(0, meter.ReadErrorQueue(), "error queue after the table");
        }

        static void Reads()
        {
            Meter meter = Bench.Open();
            meter.ConfigureMode(MeasurementMode.Single, MeasurementRange.Auto, Resolution.High);
            Expect.Equal(0, TovrinSim.SetResistance(Bench.Address, 1.234567e-3), "resistance");
            meter.StartMeasurement();
            Reading reading = meter.ReadMeasurement();
            Expect.Near(1.234567e-3, reading.Value, 1e-12, "reading");
            Expect.Equal("OHM", reading.Unit, "unit");

            meter.SetTemperatureCorrection(true, false, 40.5);
            Expect.Equal(40.5, meter.ReadTemperature(), "temperature in use");

            meter.SetColdResistance(0.00123);
            Reading cold = meter.ReadColdResistance();
            Expect.Equal(0.00123, cold.Value, "cold resistance");
            Expect.Equal("OHM", cold.Unit, "cold resistance unit");
            meter.SetTemperature1(false, 75.5);
            Expect.Equal(75.5, meter.ReadTemperature1(), "temperature 1");
            meter.SetTemperature2(false, 30.25);
            Expect.Equal(30.25, meter.ReadTemperature2(), "temperature 2");
            Expect.Equal(Bench.Identity, meter.Query("*IDN?"), "identity by query");
            Expect.Equal("1", meter.Query(":SENS:CORR?"), "correction state");
            Revision revision = meter.ReadRevision();
            Expect.Equal("1.0", revision.Instrument, "firmware revision");
            Expect.True(revision.Driver.Length > 0, "driver version");
        }

        static void Local()
        {
            Meter meter = Bench.Open();
            Expect.Equal(1, TovrinSim.IsRemote(Bench.Address), "remote after the open");
            Expect.Equal(0, Bench.Sent(meter.GoToLocal).Length, "messages of go-to-local");
            Expect.Equal(0, TovrinSim.IsRemote(Bench.Address), "remote after go-to-local");
        }
    }
}
