// Meter.ReadErrorQueue, by hand: the result of tovrin_system_error is the
// first entry of the meter's error queue, a number the caller wants back,
// and only some values are failures of the driver.
namespace TovrinDriver
{
    public sealed partial class Meter
    {
        /// <summary>Drains the instrument's error queue and returns the first error number found
        /// (an instrument error such as -222), 0 when the queue was empty. A failed argument
        /// check or exchange throws a TovrinException.</summary>
        /// <returns>The first error number, or 0.</returns>
        /// <remarks>The library's tovrin_system_error.</remarks>
        public int ReadErrorQueue()
        {
            int instrumentID = Select();
            int result = Tovrin.tovrin_system_error(instrumentID);
            if (IsDriverFailure(result)) throw TovrinException.FromStatus("tovrin_system_error", result);
            return result;
        }

        // The argument checks and the codes the driver names: the meter's own error numbers
        // are -100 and below or device-dependent numbers under 100, and the serial port's
        // codes (-101 ..) come from an open only.
        static bool IsDriverFailure(int status)
        {
            return (status >= -9 && status <= -1) || (status > 0 && TovrinStatus.Name(status) != null);
        }
    }
}
