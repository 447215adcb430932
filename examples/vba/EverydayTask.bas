Attribute VB_Name = "EverydayTask"
' The everyday task in VBA: open the meter, configure it, measure a part,
' sort parts with the tolerance comparator, record a winding's cooling curve
' and fit it. Import Tovrin.bas (the declarations) and this module, then run
' EverydayTask; the report goes to the Immediate window. Each part goes on
' the terminals when the message box asks for it.
Option Explicit

Private Const METER_ADDRESS As Long = 5
Private Const MAX_RECORDS As Long = 2000
Private Const PART_COUNT As Long = 5

' A text output of the library: pre-sized with zeros, cut at the first.
Private Function Trimmed(ByVal text As String) As String
    Trimmed = Left$(text, InStr(text & vbNullChar, vbNullChar) - 1)
End Function

' Stops the macro with the library's text and detail of a failed call.
Private Sub Check(ByVal status As Long, ByVal what As String)
    Dim message As String, detail As String
    If status = TOVRIN_OK Then Exit Sub
    message = String$(150, vbNullChar)
    detail = String$(150, vbNullChar)
    tovrin_error_message status, message
    tovrin_error_detail detail
    Err.Raise vbObjectError + 513, "EverydayTask", what & " failed: " & Trimmed(message) & _
              vbCrLf & Trimmed(detail)
End Sub

Private Function Measure(ByVal meter As Long) As Double
    Dim value As Double, unit As String
    unit = String$(150, vbNullChar)
    Check tovrin_meas_start(meter), "starting a measurement"
    Check tovrin_meas_read(meter, value, unit), "reading the measurement"
    Measure = value
End Function

Private Function Milliohm(ByVal ohm As Double, ByVal digits As String) As String
    Milliohm = Format$(ohm * 1000#, digits) & " mOhm"
End Function

Private Sub PlacePart(ByVal number As Long)
    MsgBox "Put part " & number & " on the terminals.", vbOKOnly, "tovrin"
End Sub

' Waits in real time, the host's window kept alive (Timer restarts at midnight).
Private Sub WaitSeconds(ByVal seconds As Double)
    Dim finish As Double
    finish = Timer + seconds
    Do While Timer < finish
        DoEvents
    Loop
End Sub

Private Sub SortParts(ByVal meter As Long)
    Dim counters(0 To 3) As Long, part As Long
    ' Tolerance -1 % .. +1 % around 1 milli-ohm, no bar display.
    Check tovrin_comp_limit(meter, 1, 0, -1#, 1#, 0.001, 1), "loading the limits"
    Check tovrin_comp_reset(meter), "clearing the counters"
    For part = 1 To PART_COUNT
        PlacePart part
        Debug.Print "part " & part & ": " & Milliohm(Measure(meter), "0.000000")
    Next part
    Check tovrin_get_comp_data(meter, counters(0)), "reading the counters"
    Debug.Print "sorted: below " & counters(0) & ", pass " & counters(1) & ", above " & _
                counters(2) & ", total " & counters(3)
    Check tovrin_comp_limit(meter, 0, 0, 0#, 0#, 0#, 0), "switching sorting off"
End Sub

Private Sub CoolWinding(ByVal meter As Long)
    Dim times(0 To MAX_RECORDS - 1) As Double, values(0 To MAX_RECORDS - 1) As Double
    Dim unit As String, count As Long, cold As Double
    Dim r0 As Double, tau As Double, rInf As Double, residual As Double
    Dim winding As Double, rise As Double
    PlacePart PART_COUNT + 1
    cold = Measure(meter)
    Check tovrin_cool_state(meter, 1), "switching the cooling curve on"
    Check tovrin_cool_meas_init(meter, 1, 0.5), "clearing the memory, delay 0.5 s"
    Check tovrin_cool_man_Rk(meter, cold), "entering the cold resistance"
    Check tovrin_cool_meas_t1(meter, 0, 20#), "entering the cold temperature"
    Check tovrin_cool_removal_load(meter), "removing the load"
    Check tovrin_cool_meas_start(meter), "starting the recording"
    WaitSeconds 30#
    Check tovrin_cool_meas_stop(meter), "stopping the recording"
    unit = String$(150, vbNullChar)
    Check tovrin_cool_read_meas_max(meter, times(0), values(0), unit, MAX_RECORDS, count), _
          "reading the curve"
    Debug.Print "cooling curve: " & count & " records from " & Format$(times(0), "0.0") & _
                " s to " & Format$(times(count - 1), "0.0") & " s"
    Check tovrin_cool_fit(times(0), values(0), count, r0, tau, rInf, residual), "fitting"
    Debug.Print "fit: R0 " & Milliohm(r0, "0.0000") & ", tau " & Format$(tau, "0.00") & _
                " s, Rinf " & Milliohm(rInf, "0.0000")
    ' Copper: 235 degrees Celsius (TOVRIN_CONDUCTOR_COPPER of tovrin.h).
    Check tovrin_cool_temperature_rise(r0, cold, 20#, 20#, 235#, winding, rise), _
          "the temperature rise"
    Debug.Print "winding: " & Format$(winding, "0.0") & " C, rise " & Format$(rise, "0.0") & " K"
End Sub

Public Sub EverydayTask()
    Dim identity As String, meter As Long
    identity = String$(150, vbNullChar)
    Check tovrin_init_gpib(METER_ADDRESS, GpibTimeoutT10s, TOVRIN_RESET_ON, identity, meter), _
          "opening"
    On Error GoTo Closing
    Debug.Print "identity: " & Trimmed(identity)
    Check tovrin_config_meas_sequence(meter, FrequencyHz50, 1, 1, 1), "the sequence"
    Check tovrin_config_meas_mode(meter, MeasurementModeSingle, MeasurementRangeR2m, _
                                  ResolutionHigh), "the mode"
    PlacePart 0
    Debug.Print "reading: " & Milliohm(Measure(meter), "0.000000")
    SortParts meter
    CoolWinding meter
    Check tovrin_local_gpib(meter), "going to local"
Closing:
    tovrin_close meter
    If Err.Number <> 0 Then MsgBox Err.Description, vbExclamation, "tovrin"
End Sub
