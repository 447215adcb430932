#!/usr/bin/env python3
"""test_checkers.py ROOT: the API checks fail, and say why, on the faults they
exist to catch: a drifted header, a library with a missing or stray export or
a wrong __stdcall decoration, a malformed description, stale or incomplete
bindings. Each case starts from the real files under ROOT and changes one thing.
"""

import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
API = os.path.join(ROOT, "api")
JSON_PATH = os.path.join(API, "tovrin_api.json")
HEADER_PATH = os.path.join(ROOT, "include", "tovrin.h")
COVER = os.path.join(ROOT, "tests", "api", "check_bindings_cover.py")
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, API)
import api_description  # noqa: E402
import emit_csharp_wrapper  # noqa: E402
import emit_vba  # noqa: E402
import generate_bindings  # noqa: E402

MINGW = {arch: shutil.which(f"{arch}-w64-mingw32-gcc") for arch in ("i686", "x86_64")}


def run(script, *args):
    result = subprocess.run([sys.executable, script, *args], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def read(path, mode="r"):
    with open(path, mode) as handle:
        return handle.read()


def write(path, content):
    with open(path, "wb" if isinstance(content, bytes) else "w") as handle:
        handle.write(content)


def declaration(header, name):
    return re.search(rf"TOVRIN_API int TOVRIN_CALL {name}\([^;]*\);\n", header).group(0)


def swap_declarations(header, first, second):
    a, b = declaration(header, first), declaration(header, second)
    return header.replace(a, "\0").replace(b, a).replace("\0", b)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tovrin-api-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.desc = json.loads(read(JSON_PATH))

    def path(self, name):
        return os.path.join(self.dir, name)


class HeaderDrift(Scratch):
    # (what changes, the header before and after, what the report must say)
    CASES = [
        ("parameter renamed", "int measurementPause)", "int measurement_pause)",
         "tovrin_config_meas_sequence parameter 5 is 'measurement_pause'"),
        ("C type changed", "const double* limit18", "double* limit18",
         "parameter 4 (limit18) has C type 'double*'"),
        ("parameter dropped", "double nominal, int unit);", "double nominal);",
         "tovrin_class_comp_limit has 5 parameters in the header, 6"),
        ("constant value", "tovrin_MAX_CMD = 150", "tovrin_MAX_CMD = 151",
         "constant tovrin_MAX_CMD: 151 in the header, 150 in the description"),
        ("status code value", "TOVRIN_ERR_NAK_LIMIT = 300", "TOVRIN_ERR_NAK_LIMIT = 301",
         "constant TOVRIN_ERR_NAK_LIMIT: 301"),
        ("constant added", "TOVRIN_RANGE_20K = 9", "TOVRIN_RANGE_20K = 9, TOVRIN_RANGE_200K = 10",
         "constant TOVRIN_RANGE_200K: in the header, not in the description"),
        ("calling convention lost", "TOVRIN_API int TOVRIN_CALL tovrin_close(",
         "TOVRIN_API int tovrin_close(",
         "tovrin_close is declared as 'TOVRIN_API int tovrin_close'"),
        ("group banner", " * Display\n", " * Displays\n",
         "tovrin_disp_mode is declared under 'Displays'"),
        ("function added", "#ifdef __cplusplus\n}",
         "TOVRIN_API int TOVRIN_CALL tovrin_extra(int instrumentID);\n#ifdef __cplusplus\n}",
         "tovrin_extra: declared in the header, not in the description"),
        ("function removed", "TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_stop(int instrumentID);",
         "", "tovrin_cool_meas_stop: in the description, not declared in the header"),
        ("bound of a check", "averaging 1..255 (-4)", "averaging 1..250 (-4)",
         "tovrin_config_meas_sequence(averaging): the header checks 1..250, the description "
         "1..255"),
        ("bound of a real across a line", "timeout_seconds\n * 0.0..72000.0 (-3)",
         "timeout_seconds\n * 0.0..7200.0 (-3)",
         "tovrin_init_serial(timeout_seconds): the header checks 0..7200, the description "
         "0..72000"),
        ("lower bound only", "maxValues 0 or more", "maxValues 1 or more",
         "tovrin_cool_read_meas_max(maxValues): the header checks 1 or more, the description "
         "0 or more"),
        ("choices and a check", "displayMode 0..8 (-3)", "displayMode 0..9 (-3)",
         "tovrin_disp_mode(displayMode): the header checks 0..9, the choices DisplayMode hold "
         "[0, 1, 2, 3, 4, 5, 6, 7, 8]"),
    ]

    def check(self, header):
        write(self.path("tovrin.h"), header)
        return run(os.path.join(API, "check_header.py"), self.path("tovrin.h"), JSON_PATH)

    def test_each_drift_is_named(self):
        original = read(HEADER_PATH)
        for what, before, after, report in self.CASES:
            with self.subTest(what):
                self.assertIn(before, original)
                status, output = self.check(original.replace(before, after, 1))
                self.assertEqual(status, 1, output)
                self.assertIn(report, output)

    def test_bounds_missing_from_the_description(self):
        sequence = next(f for f in api_description.functions(self.desc)
                        if f["name"] == "tovrin_config_meas_sequence")
        del sequence["params"][3]["min"], sequence["params"][3]["max"]
        write(self.path("tovrin_api.json"), json.dumps(self.desc))
        write(self.path("tovrin.h"), read(HEADER_PATH))
        status, output = run(os.path.join(API, "check_header.py"), self.path("tovrin.h"),
                             self.path("tovrin_api.json"))
        self.assertEqual(status, 1, output)
        self.assertIn("tovrin_config_meas_sequence(averaging): the header checks 1..255, the "
                      "description has no bounds", output)

    def test_function_order(self):
        header = swap_declarations(read(HEADER_PATH), "tovrin_meas_read", "tovrin_meas_stop")
        status, output = self.check(header)
        self.assertEqual(status, 1)
        self.assertIn("function order differs at position 9: the description has tovrin_meas_read",
                      output)

    def test_equivalent_spellings_pass(self):
        header = read(HEADER_PATH)
        for before, after in [("const double* limit18", "const double *limit18"),
                              ("TOVRIN_RESOL_HIGH = 2", "TOVRIN_RESOL_HIGH"),
                              ("tovrin_EOC = 512,", "tovrin_EOC = 0x200,")]:
            self.assertIn(before, header)
            header = header.replace(before, after)
        status, output = self.check(header)
        self.assertEqual(status, 0, output)


def c_stub(desc, functions, calling=""):
    lines = ["#define EXPORT __declspec(dllexport)" if calling else "#define EXPORT"]
    for function in functions:
        params = ", ".join(f"{api_description.c_type(desc, p)} {p['name']}"
                           for p in function["params"])
        lines.append(f"EXPORT int {calling} {function['name']}({params}) {{ return 0; }}")
    return "\n".join(lines) + "\n"


class ExportDrift(Scratch):
    def exports(self, library):
        return run(os.path.join(API, "check_exports.py"), library, JSON_PATH)

    def build_elf(self, functions, extra=""):
        write(self.path("stub.c"), c_stub(self.desc, functions) + extra)
        write(self.path("stub.map"), "{ global: tovrin_*; helper_*; local: *; };\n")
        subprocess.run(["cc", "-shared", "-fPIC", "-o", self.path("stub.so"), self.path("stub.c"),
                        f"-Wl,--version-script={self.path('stub.map')}"], check=True)
        return self.path("stub.so")

    def build_dll(self, arch, functions, *flags):
        write(self.path("stub.c"), c_stub(self.desc, functions, "__stdcall"))
        subprocess.run([MINGW[arch], "-shared", "-o", self.path("stub.dll"), self.path("stub.c"),
                        *flags], check=True)
        return self.path("stub.dll")

    def test_elf_exact_set_passes_and_drift_is_named(self):
        functions = api_description.functions(self.desc)
        self.assertEqual(self.exports(self.build_elf(functions))[0], 0)
        status, output = self.exports(self.build_elf(functions[1:],
                                                     "int helper_visible(void) { return 1; }\n"))
        self.assertEqual(status, 1)
        self.assertIn(f"{functions[0]['name']}: in the description, not exported", output)
        self.assertIn("helper_visible: exported, not in the description", output)

    @unittest.skipUnless(MINGW["i686"], "no i686 mingw compiler")
    def test_x86_dll_names_and_decorations(self):
        functions = api_description.functions(self.desc)
        for flags, passes in [(["-Wl,--add-stdcall-alias"], True), (["-Wl,--kill-at"], True),
                              ([], False)]:
            with self.subTest(flags=flags):
                status, output = self.exports(self.build_dll("i686", functions, *flags))
                self.assertEqual(status == 0, passes, output)
        # A double narrowed to int shrinks the decoration from @20 to @16.
        narrowed = copy.deepcopy(functions)
        corr = next(f for f in narrowed if f["name"] == "tovrin_corr_state")
        corr["params"][3]["type"] = "int"
        status, output = self.exports(self.build_dll("i686", narrowed, "-Wl,--add-stdcall-alias"))
        self.assertEqual(status, 1)
        self.assertIn("tovrin_corr_state@16: decorated with @16, the arguments of "
                      "tovrin_corr_state take 20 bytes", output)

    @unittest.skipUnless(MINGW["x86_64"], "no x86_64 mingw compiler")
    def test_x64_dll_missing_function(self):
        functions = api_description.functions(self.desc)
        self.assertEqual(self.exports(self.build_dll("x86_64", functions))[0], 0)
        status, output = self.exports(self.build_dll("x86_64", functions[:-1]))
        self.assertEqual(status, 1)
        self.assertIn(f"{functions[-1]['name']}: in the description, not exported", output)


class DescriptionFaults(Scratch):
    def param(self, function_name, index):
        function = next(f for f in api_description.functions(self.desc)
                        if f["name"] == function_name)
        return function["params"][index]

    def assert_refused(self, exception, message):
        with self.assertRaises(exception) as caught:
            api_description.validate(self.desc)
            generate_bindings.render_all(self.desc)
        self.assertIn(message, str(caught.exception))

    def test_direction_must_match_the_type(self):
        self.param("tovrin_meas_read", 1)["direction"] = "in"
        self.assert_refused(api_description.DescriptionError, "tovrin_meas_read(measuredValue)")

    def test_counted_array_needs_a_count_parameter(self):
        self.param("tovrin_cool_read_meas", 1)["length"] = "numberOfValues"
        self.assert_refused(api_description.DescriptionError, "tovrin_cool_read_meas(timesec)")

    def test_counted_input_array_needs_an_int_count(self):
        # An output can count nothing the call reads: the caller fills it after the call.
        self.param("tovrin_cool_fit", 1)["length"] = "R0"
        self.assert_refused(api_description.DescriptionError, "tovrin_cool_fit(value)")

    def test_outputs_the_csharp_wrapper_cannot_size(self):
        # Bounded arrays with two counts: which one tells the records written?
        self.param("tovrin_cool_read_meas_max", 5)["name"] = "written"
        function = next(f for f in api_description.functions(self.desc)
                        if f["name"] == "tovrin_cool_read_meas_max")
        function["params"].append({"name": "dropped", "type": "int_out", "direction": "out",
                                   "doc": "receives the number of records dropped"})
        self.assert_refused(emit_csharp_wrapper.WrapperError,
                            "tovrin_cool_read_meas_max: bounded output arrays need one int_out")

    def test_names_vba_cannot_take(self):
        self.param("tovrin_close", 0)["name"] = "Open"
        self.assert_refused(emit_vba.VbaNameError, "Open is a reserved word in VBA")
        self.param("tovrin_close", 0)["name"] = "instrumentID"
        self.desc["constants"].append({"name": "tovrin_range_2k", "value": 8})
        self.assert_refused(emit_vba.VbaNameError, "one name in VBA")


    def test_status_entries_that_do_not_hang_together(self):
        def code(name):
            return next(c for c in self.desc["status_codes"] if c["name"] == name)

        def device_range():
            return next(r for r in self.desc["status_ranges"] if r["from"] == 310)

        # (what changes, the change, what the refusal must say)
        cases = [
            ("text too long for a caller's buffer",
             lambda: code("TOVRIN_ERR_READ").update(text="x" * 101),
             "TOVRIN_ERR_READ: text of 101 characters"),
            ("text closing a C comment",
             lambda: code("TOVRIN_ERR_EOT").update(text="sent EOT */"),
             "TOVRIN_ERR_EOT: text must not hold '*/'"),
            ("two codes, one value", lambda: code("TOVRIN_ERR_EOT").update(value=300),
             "TOVRIN_ERR_EOT: value 300 is also TOVRIN_ERR_NAK_LIMIT"),
            ("named code inside a range", lambda: code("TOVRIN_ERR_EOT").update(value=320),
             "status range 310..360: holds the named code 320"),
            ("ranges overlapping", lambda: self.desc["status_ranges"].append(
                {"from": 350, "to": 370, "text": "x"}), "overlaps 310..360"),
            ("base above its range", lambda: device_range()["base"].update(value=311),
             "base must lie below the range"),
            ("base named like a code", lambda: device_range()["base"].update(name="TOVRIN_OK"),
             "TOVRIN_OK: name used twice"),
        ]
        pristine = copy.deepcopy(self.desc)
        for what, change, message in cases:
            with self.subTest(what):
                self.desc = copy.deepcopy(pristine)
                change()
                self.assert_refused(api_description.DescriptionError, message)


    def test_readings_that_do_not_hang_together(self):
        def scpi(value):
            return next(e for e in self.desc["scpi_errors"] if e["value"] == value)

        def argument_range():
            return next(r for r in self.desc["status_ranges"] if r["from"] == -9)

        def trace_read():
            return next(f for f in api_description.functions(self.desc)
                        if f["name"] == "tovrin_trace_read")

        # (what changes, the change, what the refusal must say)
        cases = [
            ("a SCPI number listed twice", lambda: scpi(-102).update(value=-101),
             "scpi error -101: listed twice"),
            ("a SCPI number outside the standard's", lambda: scpi(-800).update(value=-7),
             "scpi error -7: value must be an integer in -999..-100"),
            ("a class head missing", lambda: self.desc["scpi_errors"].remove(scpi(-400)),
             "the class head -400 is missing"),
            ("an iberr without its NI-488.2 name",
             lambda: self.desc["gpib_errors"][6].update(name="abort"),
             "gpib error 6: name must be an NI-488.2 error name"),
            ("a placeholder nothing replaces",
             lambda: argument_range().update(each="argument {count} failed"),
             "'each' holds {count}"),
            ("a message too long for the caller's buffer",
             lambda: self.desc["gpib_errors"][6].update(text="x" * 95),
             "message of 6: 1"),
            ("a buffer sized by a parameter that is no int",
             lambda: trace_read()["params"][0].update(length="written"),
             "tovrin_trace_read(buffer): a buffer's length must name an int parameter"),
        ]
        pristine = copy.deepcopy(self.desc)
        for what, change, message in cases:
            with self.subTest(what):
                self.desc = copy.deepcopy(pristine)
                change()
                self.assert_refused(api_description.DescriptionError, message)


    def test_bounds_and_choices_that_do_not_hang_together(self):
        def param(function_name, name):
            function = next(f for f in api_description.functions(self.desc)
                            if f["name"] == function_name)
            return next(p for p in function["params"] if p["name"] == name)

        def enum(name):
            return next(e for e in self.desc["enums"] if e["name"] == name)

        def member(enum_name, name):
            return next(m for m in enum(enum_name)["values"] if m["name"] == name)

        # (what changes, the change, what the refusal must say)
        cases = [
            ("a constant that does not exist",
             lambda: member("Range", "R2m").update(constant="TOVRIN_RANGE_2M"),
             "enum Range.R2m: constant 'TOVRIN_RANGE_2M' is not among the constants"),
            ("a member with a constant and a value",
             lambda: member("Range", "R2m").update(value=2),
             "enum Range.R2m: needs either a constant or a value"),
            ("two members, one value",
             lambda: member("CurrentShape", "CONSTANT").update(value=1),
             "enum CurrentShape.CONSTANT: value 1 is also BIPOLAR"),
            ("a word of two members",
             lambda: member("Resolution", "LOW").update(words=["low", "Medium"]),
             "enum Resolution.LOW: word 'Medium' also names MEDIUM"),
            ("a word with a blank",
             lambda: member("Range", "R2K").update(words=["2 k"]),
             "enum Range.R2K: word '2 k' is not printable ASCII without blanks"),
            ("choices naming no enum",
             lambda: param("tovrin_config_meas_mode", "range").update(choices="Ranges"),
             "tovrin_config_meas_mode(range): choices 'Ranges' names no enum"),
            ("choices on a real",
             lambda: param("tovrin_disp_contrast", "displayContrast").update(choices="Range"),
             "tovrin_disp_contrast(displayContrast): only an int takes choices"),
            ("choices beside bounds",
             lambda: param("tovrin_config_meas_mode", "range").update(min=0),
             "tovrin_config_meas_mode(range): choices and bounds exclude each other"),
            ("bounds on a text",
             lambda: param("tovrin_send_scpi", "sendSCPIMessage").update(max=150),
             "tovrin_send_scpi(sendSCPIMessage): only an int or double input has bounds"),
            ("a real bound on an int",
             lambda: param("tovrin_config_meas_sequence", "averaging").update(max=255.5),
             "tovrin_config_meas_sequence(averaging): bound 255.5 is no int"),
            ("min above max",
             lambda: param("tovrin_init_gpib", "address").update(min=31),
             "tovrin_init_gpib(address): min must not exceed max"),
            ("an enum no parameter takes",
             lambda: param("tovrin_config_meas_grounding", "measurementGround").update(
                 choices="Loading"),
             "enums: no parameter takes Ground"),
        ]
        pristine = copy.deepcopy(self.desc)
        for what, change, message in cases:
            with self.subTest(what):
                self.desc = copy.deepcopy(pristine)
                change()
                self.assert_refused(api_description.DescriptionError, message)

    def test_documentation_texts_that_do_not_fit(self):
        def function(name):
            return next(f for f in api_description.functions(self.desc) if f["name"] == name)

        # (what changes, the change, what the refusal must say)
        cases = [
            ("a function without its doc", lambda: function("tovrin_meas_stop").pop("doc"),
             'tovrin_meas_stop: needs its "doc" text'),
            ("a parameter without its doc",
             lambda: function("tovrin_meas_read")["params"][2].pop("doc"),
             'tovrin_meas_read(unit): needs its "doc" text'),
            ("a function's doc that is no sentence",
             lambda: function("tovrin_meas_stop").update(doc="aborts a measurement"),
             "tovrin_meas_stop: a function's doc is sentences"),
            ("a parameter's doc with a full stop",
             lambda: function("tovrin_meas_read")["params"][2].update(doc="the unit."),
             "tovrin_meas_read(unit): a parameter's doc is a phrase"),
            ("a doc that ends a C comment",
             lambda: function("tovrin_meas_stop").update(doc="Sends :ABORT */."),
             "tovrin_meas_stop: doc must not hold '*/'"),
            ("a doc too long for a tooltip",
             lambda: function("tovrin_meas_read")["params"][2].update(doc="unit " * 30),
             "tovrin_meas_read(unit): needs its"),
        ]
        pristine = copy.deepcopy(self.desc)
        for what, change, message in cases:
            with self.subTest(what):
                self.desc = copy.deepcopy(pristine)
                change()
                self.assert_refused(api_description.DescriptionError, message)


class StaleSections(Scratch):
    """The status sections of the header and the README, in a copy of the tree."""

    def setUp(self):
        super().setUp()
        os.makedirs(self.path("include"))
        shutil.copy(HEADER_PATH, self.path("include"))
        shutil.copy(os.path.join(ROOT, "README.md"), self.dir)

    def sections(self, *flags):
        return run(os.path.join(API, "update_sections.py"), *flags, JSON_PATH, self.dir)

    def test_stale_sections_are_named_and_rewritten(self):
        self.assertEqual(self.sections("--check")[0], 0)
        header, readme = self.path("include/tovrin.h"), self.path("README.md")
        write(header, read(header).replace("TOVRIN_ERR_EOS = 237,", "TOVRIN_ERR_EOS = 236,"))
        write(readme, read(readme).replace("| 234 | `TOVRIN_ERR_LOCAL` | returning",
                                           "| 234 | `TOVRIN_ERR_LOCAL` | go-to-local"))
        status, output = self.sections("--check")
        self.assertEqual(status, 1)
        self.assertRegex(output, r"tovrin\.h: generated section is stale, line \d+: expected "
                                 r"'    TOVRIN_ERR_EOS = 237,'")
        self.assertIn("README.md: generated section is stale", output)
        self.assertIn("go-to-local", output)
        self.assertEqual(self.sections()[0], 0)
        self.assertEqual(read(header), read(HEADER_PATH))
        self.assertEqual(read(readme), read(os.path.join(ROOT, "README.md")))

    def test_missing_marker_is_named(self):
        readme = self.path("README.md")
        write(readme, read(readme).replace("<!-- END generated status codes -->\n", ""))
        for flags in (["--check"], []):
            with self.subTest(flags=flags):
                status, output = self.sections(*flags)
                self.assertEqual(status, 1)
                self.assertIn("README.md: needs the line", output)


class StaleOrIncompleteBindings(Scratch):
    def setUp(self):
        super().setUp()
        for name, content in generate_bindings.render_all(self.desc).items():
            write(self.path(name), content)

    def edit(self, name, before, after, count=1):
        content = read(self.path(name), "rb")
        self.assertIn(before, content)
        write(self.path(name), content.replace(before, after, count))

    def test_stale_and_missing_files_are_named(self):
        self.assertEqual(run(os.path.join(API, "check_generated.py"), JSON_PATH, self.dir)[0], 0)
        self.edit("Tovrin.cs", b"TOVRIN_RANGE_2K = 8", b"TOVRIN_RANGE_2K = 9")
        # The class counters sized as the faulty callers sized them.
        self.edit("TovrinMeter.cs", b"var data = new int[10];", b"var data = new int[4];")
        os.remove(self.path("tovrin_api_table.h"))
        status, output = run(os.path.join(API, "check_generated.py"), JSON_PATH, self.dir)
        self.assertEqual(status, 1)
        self.assertIn("Tovrin.cs: differs from a fresh generation, line ", output)
        self.assertIn("TovrinMeter.cs: differs from a fresh generation, line ", output)
        self.assertIn("tovrin_api_table.h: missing", output)

    def test_stale_python_modules_are_named(self):
        package = self.path("tovrin")
        os.makedirs(package)
        for name, content in generate_bindings.render_python(self.desc).items():
            write(os.path.join(package, name), content)
        check = [os.path.join(API, "check_generated.py"), JSON_PATH, self.dir, "--python", package]
        self.assertEqual(run(*check)[0], 0)
        data = os.path.join(package, "_api_data.py")
        write(data, read(data).replace('("TOVRIN_RANGE_2K", 8)', '("TOVRIN_RANGE_2K", 9)'))
        os.remove(os.path.join(package, "_prototypes.py"))
        status, output = run(*check)
        self.assertEqual(status, 1)
        self.assertIn("_api_data.py: differs from a fresh generation, line ", output)
        self.assertIn("_prototypes.py: missing", output)
        self.assertIn("generate_bindings.py --python", output)

    CASES = [
        ("array marshalled as a plain array", "Tovrin.cs", b"[Out] int[] data", b"int[] data",
         "Tovrin.cs: tovrin_get_comp_data: parameters"),
        ("wrong calling convention", "Tovrin.cs", b"CallingConvention.StdCall",
         b"CallingConvention.Cdecl", "DllImport settings"),
        ("constant value", "Tovrin.bas", b"NAK As Long = 21", b"NAK As Long = 22",
         "Tovrin.bas: constants missing [], extra [], wrong values ['NAK']"),
        ("PtrSafe missing", "Tovrin.bas", b"Declare PtrSafe Function tovrin_close ",
         b"Declare Function tovrin_close ", "Tovrin.bas (VBA7): tovrin_close: wrong Declare form"),
        ("output passed by value", "Tovrin.bas", b"ByRef instrumentID As Long",
         b"ByVal instrumentID As Long", "Tovrin.bas (VBA7): tovrin_init_gpib: parameters"),
        ("bare line feeds", "Tovrin.bas", b"\r\n", b"\n", "lines must end in CR LF"),
        ("a C# enum member's value", "TovrinEnums.cs", b"R2m = 2,", b"R2m = 3,",
         "TovrinEnums.cs: enum MeasurementRange has"),
        ("a time-out code missing from C#", "TovrinEnums.cs", b"        T1000s = 17\n", b"",
         "TovrinEnums.cs: enum GpibTimeout has"),
        ("a VBA enum missing", "Tovrin.bas", b"Public Enum KeyboardAccess", b"Public Enum KeyAccess",
         "Tovrin.bas: enum KeyboardAccess missing"),
    ]

    def test_each_fault_is_named(self):
        self.assertEqual(run(COVER, JSON_PATH, self.dir)[0], 0)
        pristine = {name: read(self.path(name), "rb")
                    for name in ("Tovrin.cs", "TovrinEnums.cs", "Tovrin.bas")}
        for what, name, before, after, report in self.CASES:
            with self.subTest(what):
                write(self.path(name), pristine[name])
                self.edit(name, before, after, -1 if before == b"\r\n" else 1)
                status, output = run(COVER, JSON_PATH, self.dir)
                self.assertEqual(status, 1, output)
                self.assertIn(report, output)
            write(self.path(name), pristine[name])

    def test_declaration_missing_from_the_older_branch(self):
        bas = read(self.path("Tovrin.bas"), "rb")
        older = bas.index(b"#Else")
        start = bas.index(b"    Public Declare Function tovrin_close ", older)
        end = bas.index(b"As Long\r\n", start) + len(b"As Long\r\n")
        write(self.path("Tovrin.bas"), bas[:start] + bas[end:])
        status, output = run(COVER, JSON_PATH, self.dir)
        self.assertEqual(status, 1)
        self.assertIn("Tovrin.bas (before VBA7): tovrin_close declared 0 times", output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
