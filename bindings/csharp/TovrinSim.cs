// The control calls of the simulated meter's GPIB front (sim/include/tovrin_sim.h),
// for test and demo programs: libtovrin_simgpib.so on Linux (Mono and .NET add the
// lib prefix and .so), tovrin_simgpib.dll on Windows. The driver loads the same
// library by absolute path (Meter.SetGpibLibrary); give it the file this class loads,
// so that both talk to one set of meters. Functions that return int give 0 on
// success and -1 for an argument outside its range, unless they say otherwise.
using System.Runtime.InteropServices;
using System.Text;

namespace TovrinDriver
{
    /// <summary>The simulated meters at GPIB addresses 0..30 of the simulated meter's GPIB
    /// front.</summary>
    public static class TovrinSim
    {
        const string Library = "tovrin_simgpib";

        /// <summary>Every meter, where a call takes an address.</summary>
        public const int ALL_METERS = -1;

        // Faults for InjectFault: each hits the next count occurrences of what it names.
        public const int FAULT_SILENT = 1;         // queries get no answer (reads time out)
        public const int FAULT_WRITE_FAIL = 2;     // ibwrt fails, nothing reaches the meter
        public const int FAULT_READ_FAIL = 3;      // ibrd fails at once, the answer stays
        public const int FAULT_DEVICE_ERROR = 4;   // a measurement ends in device error 22
        public const int FAULT_EMPTY_READ = 5;     // ibrd succeeds with no byte
        public const int FAULT_OPEN_FAIL = 6;      // ibdev gives no descriptor (aim at 0 or -1)
        public const int FAULT_PAD_FAIL = 7;       // ibpad to this address fails
        public const int FAULT_CLEAR_FAIL = 8;     // ibclr fails
        public const int FAULT_EOS_FAIL = 9;       // ibeos fails
        public const int FAULT_LOCAL_FAIL = 10;    // ibloc fails
        public const int FAULT_WAIT_FAIL = 11;     // ibwait fails
        public const int FAULT_POLL_FAIL = 12;     // ibrsp fails as a timed-out poll
        public const int FAULT_ENDLESS_RECORDS = 13;  // the answer to CCUR:DATA? never ends

        /// <summary>Every meter to power-on, the clock to 0 at scale 1, faults cleared,
        /// descriptors closed.</summary>
        [DllImport(Library, EntryPoint = "tovrin_sim_reset", CallingConvention = CallingConvention.Cdecl)]
        public static extern void Reset();

        [DllImport(Library, EntryPoint = "tovrin_sim_set_resistance", CallingConvention = CallingConvention.Cdecl)]
        public static extern int SetResistance(int address, double ohm);

        [DllImport(Library, EntryPoint = "tovrin_sim_set_temperature", CallingConvention = CallingConvention.Cdecl)]
        public static extern int SetTemperature(int address, double celsius);

        [DllImport(Library, EntryPoint = "tovrin_sim_set_noise", CallingConvention = CallingConvention.Cdecl)]
        public static extern int SetNoise(int address, double relative, uint seed);

        [DllImport(Library, EntryPoint = "tovrin_sim_set_time_scale", CallingConvention = CallingConvention.Cdecl)]
        public static extern int SetTimeScale(double simulatedSecondsPerSecond);

        [DllImport(Library, EntryPoint = "tovrin_sim_advance_clock", CallingConvention = CallingConvention.Cdecl)]
        public static extern int AdvanceClock(double seconds);

        /// <summary>Simulated seconds since the last reset.</summary>
        [DllImport(Library, EntryPoint = "tovrin_sim_time", CallingConvention = CallingConvention.Cdecl)]
        public static extern double Time();

        [DllImport(Library, EntryPoint = "tovrin_sim_inject_fault", CallingConvention = CallingConvention.Cdecl)]
        public static extern int InjectFault(int address, int fault, int count);

        [DllImport(Library, EntryPoint = "tovrin_sim_inject_fault_after", CallingConvention = CallingConvention.Cdecl)]
        public static extern int InjectFaultAfter(int address, int fault, int skip, int count);

        /// <summary>present 0 takes the meter at address (or -1) off the bus: the address has no device.</summary>
        [DllImport(Library, EntryPoint = "tovrin_sim_set_present", CallingConvention = CallingConvention.Cdecl)]
        public static extern int SetPresent(int address, int present);

        /// <summary>Program messages the meter received since the reset; -1 for a bad address.</summary>
        [DllImport(Library, EntryPoint = "tovrin_sim_message_count", CallingConvention = CallingConvention.Cdecl)]
        public static extern int MessageCount(int address);

        [DllImport(Library, EntryPoint = "tovrin_sim_message", CallingConvention = CallingConvention.Cdecl)]
        static extern int CopyMessage(int address, int index, [Out] byte[] text, int size);

        [DllImport(Library, EntryPoint = "tovrin_sim_device_clear_count", CallingConvention = CallingConvention.Cdecl)]
        public static extern int DeviceClearCount(int address);

        /// <summary>1 while the meter is in remote, 0 after go-to-local or reset; -1 for a bad address.</summary>
        [DllImport(Library, EntryPoint = "tovrin_sim_is_remote", CallingConvention = CallingConvention.Cdecl)]
        public static extern int IsRemote(int address);

        [DllImport(Library, EntryPoint = "tovrin_sim_open_descriptor_count", CallingConvention = CallingConvention.Cdecl)]
        public static extern int OpenDescriptorCount();

        /// <summary>The winding whose cooling curve the meter records: hot resistance (0: 1.3
        /// times the cold one), time constant, sample interval.</summary>
        [DllImport(Library, EntryPoint = "tovrin_sim_set_cooling_law", CallingConvention = CallingConvention.Cdecl)]
        public static extern int SetCoolingLaw(int address, double hotResistanceOhm, double timeConstantS,
                                               double sampleIntervalS);

        /// <summary>Records in the meter's cooling-curve memory; -1 for a bad address.</summary>
        [DllImport(Library, EntryPoint = "tovrin_sim_cooling_record_count", CallingConvention = CallingConvention.Cdecl)]
        public static extern int CoolingRecordCount(int address);

        /// <summary>The index-th message (0 = first) the meter received, line feed included;
        /// null for a bad address or index.</summary>
        public static string Message(int address, int index)
        {
            // The call refuses a buffer too small for the message: grow it until it fits.
            for (int size = 512; size <= 1 << 20; size *= 4)
            {
                var text = new byte[size];
                int length = CopyMessage(address, index, text, size);
                if (length >= 0) return Encoding.ASCII.GetString(text, 0, length);
                if (index < 0 || index >= MessageCount(address)) return null;
            }
            return null;
        }

        /// <summary>Every message the meter received since the reset, in order.</summary>
        public static string[] Messages(int address)
        {
            int count = MessageCount(address);
            var messages = new string[count < 0 ? 0 : count];
            for (int index = 0; index < messages.Length; ++index) messages[index] = Message(address, index);
            return messages;
        }
    }
}
