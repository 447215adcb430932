"""Every constant and status code of tovrin.h under its own name, for code
that follows the C header: constants.TOVRIN_RANGE_2K, constants.TOVRIN_ERR_READ."""

from ._api_data import CONSTANTS, STATUS_BASES, STATUS_CODES
from .enums import Conductor

globals().update({name: value for name, value in CONSTANTS})
globals().update({name: value for name, _short, value, _text in STATUS_CODES})
globals().update({name: value for name, value in STATUS_BASES})
TOVRIN_CONDUCTOR_COPPER = Conductor.COPPER
TOVRIN_CONDUCTOR_ALUMINIUM = Conductor.ALUMINIUM
