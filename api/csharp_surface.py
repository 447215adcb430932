"""The names of the safe C# layer (TovrinMeter.cs), where the C names do not
read as .NET words: each function's method, its parameters' names, the
defaults of the opens and the types its outputs come back in.

Everything else follows from the description: a parameter with choices
takes its enum (named as in ENUM_NAMES), a flag (0..1) a bool, bounds become checks before the call,
doc texts become the XML documentation. A parameter not renamed here keeps
its C name in lower camel case.
"""

from collections import namedtuple

# method: the C# name; params: C name -> C# name; defaults: C name -> C#
# literal; result: the type that several outputs come back in (a key of
# RESULTS); drop: outputs left out of the result; gpib_only: refused on an
# RS-232 Meter. A function whose first parameter is no instrumentID becomes
# a static method of Meter.
Method = namedtuple("Method", "method params defaults result drop gpib_only",
                    defaults=({}, {}, None, (), False))

# The opens take the command-line tool's defaults: GPIB address 5 with a
# bus time-out of 10 s; RS-232 at 9600 baud, 2 s, group 1, user 2.
METHODS = {
    "tovrin_init_gpib": Method("OpenGpib", {"timeout": "timeout"},
                               {"address": "5", "timeout": "10.0", "reset": "false"}),
    "tovrin_init_serial": Method("OpenSerial", {"COMPort": "comPort",
                                                "timeout_seconds": "timeoutSeconds"},
                                 {"baudRate": "9600", "timeout_seconds": "2.0",
                                  "blockCheck": "false", "groupAddress": "1",
                                  "userAddress": "2", "reset": "false"}),
    "tovrin_local_gpib": Method("GoToLocal", gpib_only=True),
    "tovrin_config_meas_sequence": Method("ConfigureSequence", {"time_base": "aperture",
                                                                "measurementPause": "pause"}),
    "tovrin_config_meas_mode": Method("ConfigureMode", {"measurementMode": "mode"}),
    "tovrin_config_meas_current": Method("ConfigureCurrent", {"currentShape": "shape",
                                                              "currentLevel": "level"}),
    "tovrin_config_meas_grounding": Method("ConfigureGrounding", {"measurementGround": "ground"}),
    "tovrin_meas_start": Method("StartMeasurement"),
    "tovrin_meas_read": Method("ReadMeasurement", result="Reading"),
    "tovrin_meas_stop": Method("StopMeasurement"),
    "tovrin_corr_set_tk": Method("SetTemperatureCoefficient", {"number_ofCoeff": "number",
                                                               "coeffValueppmk": "ppmPerKelvin"}),
    "tovrin_corr_state": Method("SetTemperatureCorrection", {"correctionState": "enabled",
                                                             "correctionType": "automatic"}),
    "tovrin_get_temp": Method("ReadTemperature"),
    "tovrin_comp_reset": Method("ResetComparatorCounters"),
    "tovrin_comp_limit": Method("SetComparatorLimits", {"comparatorState": "enabled",
                                                        "unit": "percent"}),
    "tovrin_get_comp_data": Method("ReadComparatorCounters"),
    "tovrin_class_comp_reset": Method("ResetClassCounters"),
    "tovrin_class_comp_limit": Method("SetClassLimits", {"comparatorState": "enabled",
                                                         "limit18": "limits", "unit": "percent"}),
    "tovrin_get_class_comp_data": Method("ReadClassCounters"),
    "tovrin_cool_state": Method("SetCoolingCurve", {"coolingCurveState": "enabled"}),
    "tovrin_cool_meas_init": Method("InitializeCoolingCurve", {"coolingMemoryClear": "clearMemory",
                                                               "delaysec": "delaySeconds"}),
    "tovrin_cool_man_Rk": Method("SetColdResistance", {"manualRcoolOhm": "ohm"}),
    "tovrin_cool_meas_Rk_start": Method("StartColdResistance"),
    "tovrin_cool_read_RK": Method("ReadColdResistance", result="Reading"),
    "tovrin_cool_meas_Rk_stop": Method("StopColdResistance"),
    "tovrin_cool_meas_t1": Method("SetTemperature1", {"measureT1": "measured",
                                                      "manualT1Cel": "celsius"}),
    "tovrin_cool_read_t1": Method("ReadTemperature1"),
    "tovrin_cool_meas_t2": Method("SetTemperature2", {"measureT2": "measured",
                                                      "manualT2Cel": "celsius"}),
    "tovrin_cool_read_t2": Method("ReadTemperature2"),
    "tovrin_cool_removal_load": Method("RemoveLoad"),
    "tovrin_cool_meas_start": Method("StartCoolingCurve"),
    "tovrin_cool_meas_stop": Method("StopCoolingCurve"),
    "tovrin_disp_mode": Method("SetDisplayMode", {"calculateState": "enabled", "displayMode": "mode",
                                                  "lenghtmft": "length",
                                                  "crossSectionmm2": "crossSectionMm2",
                                                  "densitygcm3": "density", "massg": "mass",
                                                  "measLenghtm": "measuringLength"}),
    "tovrin_disp_enable": Method("SetDisplay", {"Display": "enabled"}),
    "tovrin_disp_contrast": Method("SetContrast", {"displayContrast": "contrast"}),
    "tovrin_system_output": Method("SetOutputs"),
    "tovrin_system_keyboard": Method("SetKeyboard", {"keyboardState": "locked",
                                                     "keyboardAccess": "access"}),
    "tovrin_system_buzzer": Method("SetBeeper", {"buzzer": "enabled"}),
    "tovrin_send_scpi": Method("Send", {"sendSCPIMessage": "command"}),
    "tovrin_receive_scpi": Method("Query", {"sendSCPIMessage": "query"}),
    "tovrin_close": Method("Close"),
    "tovrin_platform_gpib_library": Method("SetGpibLibrary", {"libraryPath": "path"}),
    "tovrin_platform_serial_device": Method("SetSerialDevice", {"COMPort": "comPort",
                                                                "devicePath": "path"}),
    "tovrin_error_detail": Method("LastErrorDetail"),
    "tovrin_cool_read_meas_max": Method("ReadCoolingCurve", {"maxValues": "maxRecords"},
                                        result="CoolingCurve"),
    "tovrin_cool_fit": Method("FitCoolingCurve", {"timesec": "times", "value": "values"},
                              result="CoolingFit"),
    "tovrin_cool_temperature_rise": Method("CalculateTemperatureRise", {"R0": "hotResistance"},
                                           result="TemperatureRise"),
    "tovrin_error_message": Method("ErrorMessage"),
    "tovrin_revision_query": Method("ReadRevision", result="Revision"),
    "tovrin_trace_enable": Method("EnableTrace", {"traceOn": "enabled"}),
    "tovrin_trace_read": Method("ReadTrace", defaults={"bufferSize": "65536"}, drop=("written",)),
}

# The types several outputs come back in: C output name -> (field, doc).
# One type may serve several functions whose outputs mean the same.
RESULTS = {
    "Reading": ("A value the meter read, with its unit", {
        "measuredValue": ("Value", "The value read"),
        "value": ("Value", "The value read"),
        "unit": ("Unit", "Its unit text, as OHM"),
    }),
    "CoolingCurve": ("The records of a cooling-curve recording, in order", {
        "timesec": ("Times", "Each record's time in seconds since the load came off"),
        "value": ("Values", "Each record's value"),
        "unit": ("Unit", "The unit text of the values, as OHM"),
    }),
    "CoolingFit": ("The cooling law fitted to a curve: R(t) = RInfinity + (R0 - RInfinity) "
                   "exp(-t / Tau)", {
        "R0": ("R0", "The resistance at the switch-off in ohm"),
        "tau": ("Tau", "The time constant in seconds"),
        "Rinf": ("RInfinity", "The asymptote in ohm"),
        "residual": ("Residual", "The root mean square of the residuals in ohm"),
    }),
    "TemperatureRise": ("A winding's temperature by the resistance method", {
        "windingTemperature": ("WindingTemperature", "The winding's temperature in degrees Celsius"),
        "temperatureRise": ("Rise", "The rise over the coolant in kelvin"),
    }),
    "Revision": ("The driver's version and the instrument's firmware revision", {
        "driverRevision": ("Driver", "The driver's version, as 1.0.0"),
        "instrumentRevision": ("Instrument", "The firmware field of the identity; empty when it had none"),
    }),
}

# Outputs of the opens that become properties of the Meter.
PROPERTIES = {"instrumentIDString": ("Identity", "The instrument's answer to *IDN? at the open")}

# Functions the Meter calls itself and does not show: the calling thread's bus.
INTERNAL = {"tovrin_thread_interface"}

# Enums named otherwise in .NET: System.Range (C# 8) would make a bare Range
# ambiguous in every file that uses System; Mode alone says too little.
ENUM_NAMES = {"Range": "MeasurementRange", "Mode": "MeasurementMode"}

# Enum members whose name does not turn into a .NET word by rule.
MEMBER_NAMES = {"TNONE": "TNone"}
