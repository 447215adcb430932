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
            C("measure start", m => m.MeasStart(), ":STAT:OPER:EVEN?\n", ":INIT\n"),
            C("measure stop", m => m.MeasStop(), ":ABORT\n"),
            C("sequence", m => m.ConfigMeasSequence(Tovrin.TOVRIN_FREQ_60HZ, 4, 16, 32),
              ":SENSE:LFR 60\n", ":SENSE:RES:APER 4\n", ":SENSE:RES:AVER 16\n", ":SENSE:RES:PAUS 32\n"),
            C("mode", m => m.ConfigMeasMode(Tovrin.TOVRIN_MODE_REPETITION, Tovrin.TOVRIN_RANGE_20m,
                                            Tovrin.TOVRIN_RESOL_LOW),
              ":INIT:CONT 1\n", ":SENSE:RES:RANG 10MOHM\n", ":SENSE:RES:RES MIN\n"),
            C("single again", m => m.ConfigMeasMode(Tovrin.TOVRIN_MODE_SINGLE, Tovrin.TOVRIN_AUTO_RANGE,
                                                    Tovrin.TOVRIN_RESOL_HIGH),
              ":INIT:CONT 0\n", ":SENSE:RES:RANG:AUTO ON\n", ":SENSE:RES:RES MAX\n"),
            C("current", m => m.ConfigMeasCurrent(Tovrin.TOVRIN_CURRENT_BIPOLAR, Tovrin.TOVRIN_CURRENT_LARGE,
                                                  Tovrin.TOVRIN_LOADING_INDUCTIVE),
              ":SOUR:FUNC PULSE\n", ":SOUR:CURR:REF:STAT OFF\n", ":SOUR:CURR MAX\n", ":SENS:RES:LOAD COMP\n"),
            C("grounding", m => m.ConfigMeasGrounding(Tovrin.TOVRIN_GROUND_FLOAT), ":INPUT:LOW FLOAT\n"),
            C("coefficient", m => m.CorrSetTk(3, 3930), ":SENS:CORR:TCOM:TCO3 3930\n"),
            C("correction", m => m.CorrState(1, 0, 40.5),
              ":SENS:CORR:TCOM:AUTO 0\n", ":SENS:CORR:TCOM:MAN 40.5\n", ":SENS:CORR 1\n"),
            C("temperature", m => m.GetTemp(), ":SENS:CORR:TCOM:MAN?\n"),
            C("comparator reset", m => m.CompReset(), ":SORT:COMP:DATA:RESET\n"),
            C("comparator limits", m => m.CompLimit(1, 1, 1.5e-3, 2.5e-3, 2.0e-3, 0),
              ":SORT:STATE 1\n", ":DISP:MENU 1\n", ":SORT:COMP:NOM 0.002\n", ":SORT:COMP:LLIMIT 0.0015\n",
              ":SORT:COMP:HLIMIT 0.0025\n", ":SORT:COMP:ACKN\n", "*ESR?\n"),
            C("comparator data", m => m.GetCompData(), ":SORT:COMP:DATA?\n"),
            C("class reset", m => m.ClassCompReset(), ":SORT:BINN:DATA:RESET\n"),
            C("class data", m => m.GetClassCompData(), ":SORT:BINN:DATA?\n"),
            C("sorting off", m => m.ClassCompLimit(0, 0, new double[8], 0.0, 0), ":SORT:STATE 0\n"),
            C("cooling state", m => m.CoolState(1), ":CCUR:STATE 1\n"),
            C("cooling init", m => m.CoolMeasInit(1, 2.5), ":CCUR:CLE\n", ":CCUR:DEL 2.5\n"),
            C("cold resistance", m => m.CoolManRk(0.00123), ":CCUR:CRES 0.00123\n"),
            C("cold start", m => m.CoolMeasRkStart(), ":CCUR:CRES:INIT\n", "\n"),
            C("cold stop", m => m.CoolMeasRkStop(), ":CCUR:CRES:ABOR\n", "\n"),
            C("cold read", m => m.CoolReadRK(), "CCUR:CRES?\n"),
            C("temperature 1 measured", m => m.CoolMeasT1(1, 99.0), "CCUR:BTEM:INIT\n"),
            C("temperature 1 entered", m => m.CoolMeasT1(0, 75.5), ":CCUR:BTEM 75.5\n"),
            C("temperature 1 read", m => m.CoolReadT1(), "CCUR:BTEM?\n"),
            C("temperature 2 entered", m => m.CoolMeasT2(0, 30.25), ":CCUR:ETEM 30.25\n"),
            C("temperature 2 read", m => m.CoolReadT2(), "CCUR:ETEM?\n"),
            C("load off", m => m.CoolRemovalLoad(), ":CCUR:CHAR OFF\n"),
            C("recording start", m => m.CoolMeasStart(), ":CCUR:INIT\n"),
            C("recording stop", m => m.CoolMeasStop(), ":CCUR:ABOR\n", "\n"),
            C("display by mass", m => m.DispMode(1, 6, 100.0, 2.5, 1.5, 8.9, 12.25, 0.75),
              ":CALC:STATE OFF\n", ":CALC:MATH RHO2\n", ":TRACE:DATA MASS,12.25\n", ":TRACE:DATA LENGTH2,2.5\n",
              ":TRACE:DATA LENGTH3,0.75\n", ":TRACE:DATA DENSITY,8.9\n", ":CALC:STATE ON\n", "\n"),
            C("display nominal", m => m.DispMode(1, 4, 100.0, 2.5, 1.5, 8.9, 12.25, 0.75),
              ":CALC:STATE OFF\n", ":CALC:MATH DELTA%\n", ":TRACE:DATA NOMINAL,100\n", "\n",
              ":CALC:STATE ON\n", "\n"),
            C("display off", m => m.DispMode(0, 0, 0, 0, 0, 0, 0, 0), ":CALC:STATE OFF\n"),
            C("display enable", m => m.DispEnable(0), ":DISP:ENAB 0\n", "\n"),
            C("contrast", m => m.DispContrast(0.25), ":DISP:CONT 0.25\n"),
            C("outputs", m => m.SystemOutput(1, 0), ":OUTP:TTLTRG0:LEVEL 0\n", ":OUTP:TTLTRG1:LEVEL 1\n"),
            C("keyboard", m => m.SystemKeyboard(1, 2), ":SYST:KEYB:ACC MEAS\n", ":SYST:KLOC 1\n", "\n"),
            C("buzzer", m => m.SystemBuzzer(1), ":SYSTEM:BEEPER 1\n"),
            C("error queue", m => m.SystemError(), "SYST:ERR?\n"),
            C("send", m => m.SendScpi("*CLS"), "*CLS\n"),
            C("receive", m => m.ReceiveScpi("*IDN?"), "*IDN?\n"),
        };

        static void Commands()
        {
            Meter meter = Bench.Open();
            foreach (Command command in Table)
            {
                Expect.Sequence(command.Messages, Bench.Sent(() => command.Call(meter)), command.What);
            }
            // The meter took every one of them.
            Expect.Equal(0, meter.SystemError(), "error queue after the table");
        }

        static void Reads()
        {
            Meter meter = Bench.Open();
            meter.ConfigMeasMode(Tovrin.TOVRIN_MODE_SINGLE, Tovrin.TOVRIN_AUTO_RANGE, Tovrin.TOVRIN_RESOL_HIGH);
            Expect.Equal(0, TovrinSim.SetResistance(Bench.Address, 1.234567e-3), "resistance");
            meter.MeasStart();
            MeasReadResult reading = meter.MeasRead();
            Expect.Near(1.234567e-3, reading.MeasuredValue, 1e-12, "reading");
            Expect.Equal("OHM", reading.Unit, "unit");

            meter.CorrState(1, 0, 40.5);
            Expect.Equal(40.5, meter.GetTemp(), "temperature in use");

            meter.CoolManRk(0.00123);
            CoolReadRKResult cold = meter.CoolReadRK();
            Expect.Equal(0.00123, cold.Value, "cold resistance");
            Expect.Equal("OHM", cold.Unit, "cold resistance unit");
            meter.CoolMeasT1(0, 75.5);
            Expect.Equal(75.5, meter.CoolReadT1(), "temperature 1");
            meter.CoolMeasT2(0, 30.25);
            Expect.Equal(30.25, meter.CoolReadT2(), "temperature 2");
            Expect.Equal(Bench.Identity, meter.ReceiveScpi("*IDN?"), "identity by query");
            Expect.Equal("1", meter.ReceiveScpi(":SENS:CORR?"), "correction state");
        }

        static void Local()
        {
            Meter meter = Bench.Open();
            Expect.Equal(1, TovrinSim.IsRemote(Bench.Address), "remote after the open");
            Expect.Equal(0, Bench.Sent(meter.LocalGpib).Length, "messages of go-to-local");
            Expect.Equal(0, TovrinSim.IsRemote(Bench.Address), "remote after go-to-local");
        }
    }
}
