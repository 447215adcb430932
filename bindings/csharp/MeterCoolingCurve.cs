// Meter.CoolReadCurve, by hand: the whole recorded curve through the bounded
// read-out, with arrays that grow until it fits.
namespace TovrinDriver
{
    public sealed partial class Meter
    {
        // The driver reads at most this many records in one call (244 beyond).
        const int RecordBound = 100000;
        const int FirstRoom = 4096;

        /// <summary>Reads every record of the cooling curve (tovrin_cool_read_meas_max): when
        /// the meter holds more than the arrays' room, reads again with twice the room, up to
        /// the driver's bound of 100000 records.</summary>
        public CoolReadMeasMaxResult CoolReadCurve()
        {
            for (int room = FirstRoom;; room = System.Math.Min(2 * room, RecordBound))
            {
                try
                {
                    return CoolReadMeasMax(room);
                }
                catch (TovrinException failure)
                {
                    if (failure.Status != Tovrin.TOVRIN_ERR_TOO_MANY_RECORDS || room == RecordBound) throw;
                }
            }
        }
    }
}
