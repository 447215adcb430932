"""The defaults of an open, the same as the command-line tool's: a user who
moves from `tovrin --serial 1 idn` to tovrin.open_serial(1) reaches the same
meter. They are stated here once; open_gpib, open_serial, the simulated
meter's opens and `python -m tovrin` take them from here.

The simulated meter serves RS-232 at group 1, user 2, as meters leave the
factory; group 0 and user 0 of the bare driver reach nobody there.
"""

GPIB_ADDRESS = 5
GPIB_TIMEOUT = 10.0  # seconds; T10s
BAUD_RATE = 9600
SERIAL_TIMEOUT = 2.0  # seconds, each read and write
BLOCK_CHECK = False
GROUP = 1
USER = 2
RESET = False

__all__ = ["BAUD_RATE", "BLOCK_CHECK", "GPIB_ADDRESS", "GPIB_TIMEOUT", "GROUP", "RESET",
           "SERIAL_TIMEOUT", "USER"]
