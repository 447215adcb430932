"""TovrinError: names and texts of every kind of code, and the library's own
message and detail used when, and only when, the library has them."""

import json
import pickle

import pytest

import tovrin
from tovrin import errors
from support import API_JSON

with open(API_JSON, encoding="utf-8") as handle:
    DESCRIPTION = json.load(handle)
TEXT = {code["value"]: code["text"] for code in DESCRIPTION["status_codes"]}
RANGE_TEXT = {(r["from"], r["to"]): r["text"] for r in DESCRIPTION["status_ranges"]}


# (status, short name, text), read from the description itself
CASES = [
    (0, "OK", TEXT[0]),
    (232, "ERR_NOT_OPEN", TEXT[232]),
    (245, "ERR_NO_DECAY", TEXT[245]),
    (300, "ERR_NAK_LIMIT", TEXT[300]),  # also the device errors' base: never returned as that
    (-101, "COM_ERR_OPEN", TEXT[-101]),
    (-1, None, RANGE_TEXT[(-9, -1)]),
    (-9, None, RANGE_TEXT[(-9, -1)]),
    (310, None, RANGE_TEXT[(310, 360)]),
    (360, None, RANGE_TEXT[(310, 360)]),
    (-10, None, DESCRIPTION["status_other_text"]),
    (361, None, DESCRIPTION["status_other_text"]),
    (-222, None, DESCRIPTION["status_other_text"]),
]


@pytest.mark.parametrize("status, name, text", CASES)
def test_every_kind_of_code_has_its_name_and_text(status, name, text):
    assert (tovrin.status_name(status), tovrin.status_text(status)) == (name, text)
    error = tovrin.TovrinError(status, "tovrin_close")
    assert (error.status, error.name, error.text, error.detail) == (status, name, text, None)
    label = f"error {status} ({name})" if name else f"error {status}"
    assert str(error) == f"tovrin_close: {label}: {text}"


def test_status_enum_holds_every_named_code():
    assert {s.name: int(s) for s in tovrin.Status} == {
        code["name"][len("TOVRIN_"):]: code["value"] for code in DESCRIPTION["status_codes"]}


class Function:
    """A library function that writes a text into its last argument."""

    def __init__(self, text, status=0):
        self.text, self.status, self.calls = text, status, []

    def __call__(self, *args):
        self.calls.append(args[:-1])
        args[-1].value = self.text
        return self.status


class StubLibrary:
    def __init__(self, **functions):
        self.functions = functions

    def has(self, name):
        return name in self.functions

    def function(self, name):
        return self.functions[name]


def test_message_and_detail_come_from_the_library_when_it_has_them():
    message = Function(b"the library's own words")
    detail = Function(b"tovrin_meas_read: instrument 1, GPIB address 5: read timed out")
    library = StubLibrary(tovrin_error_message=message, tovrin_error_detail=detail)
    with pytest.raises(tovrin.TovrinError) as caught:
        errors.raise_for(library, "tovrin_meas_read", 231)
    error = caught.value
    assert (error.status, error.name) == (231, "ERR_READ")
    assert error.text == "the library's own words"
    assert error.detail == "tovrin_meas_read: instrument 1, GPIB address 5: read timed out"
    assert str(error).endswith("[tovrin_meas_read: instrument 1, GPIB address 5: read timed out]")
    assert message.calls == [(231,)]
    assert detail.calls == [()]
    # A message that names the code itself gives its text after the name.
    library.functions["tovrin_error_message"] = Function(b"231 ERR_READ: the words")
    assert errors.library_message(library, 231) == "the words"
    assert errors.library_message(library, 23) == "231 ERR_READ: the words"


def test_without_them_the_generated_table_speaks_and_detail_is_none():
    # Also when the library's function fails or gives an empty text.
    for library in (StubLibrary(), StubLibrary(tovrin_error_message=Function(b"x", status=-1),
                                               tovrin_error_detail=Function(b""))):
        with pytest.raises(tovrin.TovrinError) as caught:
            errors.raise_for(library, "tovrin_meas_read", 231)
        assert (caught.value.text, caught.value.detail) == (TEXT[231], None)
    errors.raise_for(StubLibrary(), "tovrin_close", 0)  # success raises nothing


# (status, the library's text without its opening value and name)
LIBRARY_TEXTS = [
    (231, "reading from the instrument failed (time-out included)"),
    (-2, "argument check 2 of the call failed (the 2nd checked argument); nothing was sent"),
    (-101, "serial port: the device could not be opened; or SCPI -101 Invalid character"),
    (315, "the instrument reported its own device-dependent error 15; measurement aborted"),
    (-222, "SCPI -222 Data out of range"),
]


@pytest.mark.parametrize("status, text", LIBRARY_TEXTS)
def test_the_library_s_own_text_is_the_error_s(driver_path, status, text):
    assert tovrin.error_message(status) == text
    with pytest.raises(tovrin.TovrinError) as caught:
        errors.raise_for(tovrin._library.load(), "tovrin_close", status)
    assert (caught.value.text, caught.value.name) == (text, tovrin.status_name(status))


def test_an_error_survives_pickling_with_its_fields():
    error = tovrin.TovrinError(232, "tovrin_close", "text", "detail")
    copy = pickle.loads(pickle.dumps(error))
    assert (copy.status, copy.name, copy.function, copy.text, copy.detail) == \
        (232, "ERR_NOT_OPEN", "tovrin_close", "text", "detail")
