// Where the parts come from. On a real bench the operator puts each part on
// the terminals and the program waits in real time; against the simulated
// meter the program does both itself, through TovrinSim: the control calls
// of the simulated meter's GPIB front, the library the driver was given.
using System;
using System.Threading;
using TovrinDriver;

sealed class Bench
{
    readonly bool simulated;

    // simLibrary: the simulated meter's GPIB front, or null for a real bench.
    public Bench(string simLibrary)
    {
        simulated = simLibrary != null;
    }

    public void PlacePart(int number, double ohm)
    {
        if (simulated) {
            TovrinSim.SetResistance(TovrinSim.ALL_METERS, ohm);
            return;
        }
        Console.WriteLine("put part " + number + " on the terminals and press Enter");
        Console.ReadLine();
    }

    // Lets the time pass for the meter: the simulated clock moves on at once.
    public void Wait(double seconds)
    {
        if (simulated) {
            TovrinSim.AdvanceClock(seconds);
            return;
        }
        Thread.Sleep(TimeSpan.FromSeconds(seconds));
    }
}
