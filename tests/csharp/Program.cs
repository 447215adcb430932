// The C# binding under Mono, end to end: the safe Meter layer against the
// real driver and the simulated meter, the native library found through
// TovrinDriver.dll.config alone (no LD_LIBRARY_PATH).
//
//   mono tovrin_csharp_test.exe [--serial-sim TOVRIN_SIM]   every case (RS-232 with it)
//   mono tovrin_csharp_test.exe --without-dllmap            only: the library is not found
using System;

namespace TovrinDriver.Tests
{
    static class Program
    {
        static int Main(string[] args)
        {
            if (args.Length == 1 && args[0] == "--without-dllmap") return WithoutDllmap();
            if (args.Length == 2 && args[0] == "--serial-sim") SerialTests.SimProgram = args[1];
            var runner = new TestRunner();
            SafetyTests.Register(runner);
            WireTests.Register(runner);
            CoolingTests.Register(runner);
            ErrorTests.Register(runner);
            ArgumentTests.Register(runner);
            TimeoutTests.Register(runner);
            SerialTests.Register(runner);
            return runner.Run(Bench.TearDown);
        }

        // Run from a folder without the config: Mono's own probing finds no libtovrin.so.1
        // for "tovrin.dll", so the config is what the other run depends on.
        static int WithoutDllmap()
        {
            try
            {
                Meter.SetGpibLibrary("");
            }
            catch (DllNotFoundException missing)
            {
                Console.WriteLine("without the dllmap: " + missing.GetType().Name + " (expected)");
                Console.WriteLine("1 passed, 0 failed");
                return 0;
            }
            Console.WriteLine("the library was found without the dllmap");
            Console.WriteLine("0 passed, 1 failed");
            return 1;
        }
    }
}
