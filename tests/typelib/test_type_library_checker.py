#!/usr/bin/env python3
"""test_type_library_checker.py JSON win32|win64 COMMAND...: the type-library
check fails, and says where, on a library that differs from the description.
Runs the dump COMMAND once and changes one thing in its records per case.
"""

import copy
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_type_library  # noqa: E402

JSON_PATH, SYSKIND, COMMAND = sys.argv[1], sys.argv[2], sys.argv[3:]


def first(records, kind, **match):
    return next(fields for k, fields in records if k == kind and
                all(fields.get(key) == value for key, value in match.items()))


def drop(records, kind, **match):
    target = first(records, kind, **match)
    records[:] = [(k, f) for k, f in records if f is not target]


class TypeLibraryDrift(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desc = check_type_library.api_description.load(JSON_PATH)
        cls.records = check_type_library.run_dump(COMMAND)

    def problems(self, records):
        return check_type_library.compare(self.desc, SYSKIND, records)

    def test_the_real_library_passes(self):
        self.assertEqual(self.problems(self.records), [])

    # (what changes, the change to the records, what the report must say)
    CASES = [
        ("parameter renamed", lambda r: first(r, "function", name="tovrin_close").update(
            names="tovrin_close,instrument"),
         'function tovrin_close: names is "tovrin_close,instrument", expected '
         '"tovrin_close,instrumentID"'),
        ("output passed by value", lambda r: first(
            r, "param", module="0", function="0", index="4").update(vt="3", pointee="0"),
         "function tovrin_init_gpib parameter instrumentID: vt is 3 (VT_I4), expected 26 "
         "(VT_PTR)"),
        ("direction lost", lambda r: first(
            r, "param", module="0", function="0", index="3").update(flags="1"),
         "function tovrin_init_gpib parameter instrumentIDString: direction is 1, expected 2"),
        ("function missing", lambda r: drop(r, "function", name="tovrin_local_gpib"),
         "function tovrin_local_gpib: missing from the type library"),
        ("entry not exported", lambda r: first(r, "function", name="tovrin_close").update(
            exported="0"), "function tovrin_close: exported is 0, expected 1"),
        ("constant value", lambda r: first(r, "constant", name="tovrin_MAX_CMD").update(
            value="151"), "constant tovrin_MAX_CMD: value is 151, expected 150"),
        ("module help", lambda r: first(r, "module", index="0").update(help="Init"),
         'module 0 (Initialize): help is "Init", expected "Initialize"'),
        ("stray module", lambda r: r.append(("module", {"index": "99", "name": "Extra"})),
         "module Extra: in the type library, not in the description"),
        ("library identity", lambda r: first(r, "library").update(guid="{00000000-0000-0000-"
                                                                       "0000-000000000000}"),
         "library: guid is"),
        ("query failed", lambda r: r.append(("error", {"where": "module 3", "call": "GetTypeInfo",
                                                       "hresult": "2147650720"})),
         "module 3: GetTypeInfo failed with 0x80028ca0"),
    ]

    def test_each_difference_is_named(self):
        for what, change, report in self.CASES:
            with self.subTest(what):
                records = copy.deepcopy(self.records)
                change(records)
                problems = self.problems(records)
                self.assertTrue(any(report in p for p in problems), "\n".join(problems))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
