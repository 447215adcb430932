// The cooling curve by hand: the whole recorded curve through the bounded
// read-out, with arrays that grow until it fits; the fit of a curve read;
// the conductor constants of the temperature rise.
namespace TovrinDriver
{
    public sealed partial class Meter
    {
        // The driver reads at most this many records in one call (244 beyond).
        const int RecordBound = 100000;
        const int FirstRoom = 4096;

        /// <summary>Reads every record of the cooling curve: when the meter holds more than the
        /// arrays' room, reads again with twice the room, up to the driver's bound of 100000
        /// records.</summary>
        /// <returns>The records in order.</returns>
        /// <remarks>The library's tovrin_cool_read_meas_max.</remarks>
        public CoolingCurve ReadCoolingCurve()
        {
            for (int room = FirstRoom;; room = System.Math.Min(2 * room, RecordBound))
            {
                try
                {
                    return ReadCoolingCurve(room);
                }
                catch (TovrinException failure)
                {
                    if (failure.Status != Tovrin.TOVRIN_ERR_TOO_MANY_RECORDS || room == RecordBound) throw;
                }
            }
        }

        /// <summary>Fits the cooling law to a curve read with ReadCoolingCurve.</summary>
        /// <param name="curve">The records: at least 4, times increasing, values positive.</param>
        /// <returns>R0 at the switch-off, Tau, RInfinity and the residual.</returns>
        /// <remarks>The library's tovrin_cool_fit.</remarks>
        public static CoolingFit FitCoolingCurve(CoolingCurve curve)
        {
            return FitCoolingCurve(curve.Times, curve.Values);
        }
    }

    /// <summary>The conductor constants of CalculateTemperatureRise, in degrees Celsius: the
    /// temperature below 0 C at which the conductor's resistance would reach zero (tovrin.h's
    /// TOVRIN_CONDUCTOR_COPPER and TOVRIN_CONDUCTOR_ALUMINIUM).</summary>
    public static class Conductor
    {
        /// <summary>Copper: 235 (234.5, commonly rounded).</summary>
        public const double Copper = 235.0;

        /// <summary>Aluminium: 225.</summary>
        public const double Aluminium = 225.0;
    }
}
