#!/usr/bin/env python3
"""test_check_example.py TOVRIN_BAS EXAMPLE_BAS: the VBA example's check
passes on the example and names each fault it exists for, in a copy with
one thing changed.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_example  # noqa: E402

BAS, EXAMPLE = sys.argv[1:3]


class CheckExample(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(BAS, encoding="ascii") as handle:
            cls.bas = handle.read()
        with open(EXAMPLE, "rb") as handle:
            cls.example = handle.read()

    def test_the_example_agrees(self):
        self.assertEqual(check_example.check(self.bas, self.example), [])

    # (what changes, the text before and after, what the check must say)
    CASES = [
        ("a function the library lacks", b"tovrin_cool_removal_load(meter)",
         b"tovrin_cool_remove_load(meter)", "tovrin_cool_remove_load is not declared"),
        ("an argument missing", b"tovrin_cool_meas_init(meter, 1, 0.5)",
         b"tovrin_cool_meas_init(meter, 0.5)", "tovrin_cool_meas_init takes 3 arguments, called with 2"),
        ("an argument too many in a call statement", b"tovrin_close meter",
         b"tovrin_close meter, 1", "tovrin_close takes 1 arguments, called with 2"),
        ("a continued call short of one", b"MAX_RECORDS, count), _",
         b"MAX_RECORDS), _", "tovrin_cool_read_meas_max takes 6 arguments, called with 5"),
        ("a constant the header lacks", b"TOVRIN_RESET_ON", b"TOVRIN_RESET_YES",
         "TOVRIN_RESET_YES is not declared"),
        ("an enum member the enum lacks", b"GpibTimeoutT10s", b"GpibTimeoutT20s",
         "GpibTimeoutT20s is no member of GpibTimeout"),
        ("a loop never closed", b"    Loop\r\n", b"", "Do is never closed"),
        ("an If closed twice", b"    Next part\r\n", b"    End If\r\n", "End closes no If"),
        ("bare line feeds", b"\r\n", b"\n", "lines must end in CR LF"),
    ]

    def test_each_fault_is_named(self):
        for what, before, after, says in self.CASES:
            with self.subTest(what):
                self.assertIn(before, self.example)
                changed = self.example.replace(before, after, -1 if before == b"\r\n" else 1)
                problems = check_example.check(self.bas, changed)
                self.assertTrue(any(says in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
