"""The status part of TovrinMeter.cs: TovrinStatus (the name and text of
every status code, from the description) and TovrinException, with the
library's own text and detail of a failure where it exports them.
Placeholders are string.Template's ($name); C# itself holds no dollar sign
here.
"""

from string import Template

import api_description


STATUS = Template("""\
    /// <summary>The name and text of every status code of $dll.</summary>
    public static class TovrinStatus
    {
        /// <summary>The short name of a code (ERR_READ for TOVRIN_ERR_READ), or null for a
        /// code without a name of its own (an argument check, an instrument error).</summary>
        /// <param name="status">Any status value.</param>
        public static string Name(int status)
        {
            switch (status)
            {
$names
                default: return null;
            }
        }

        /// <summary>The text of any status code; never null.</summary>
        /// <param name="status">Any status value.</param>
        public static string Text(int status)
        {
            switch (status)
            {
$texts
            }
$ranges
            return $other;
        }
    }
""")

EXCEPTION = Template("""
    /// <summary>A call of $dll that returned a status other than TOVRIN_OK.</summary>
    public sealed class TovrinException : Exception
    {
        /// <summary>The exception for a status a function returned, with its text and the
        /// library's detail of the failure.</summary>
        /// <param name="function">The library function that failed.</param>
        /// <param name="status">The status it returned.</param>
        /// <param name="text">What the status means.</param>
        /// <param name="detail">What the library recorded about the failure, or null.</param>
        public TovrinException(string function, int status, string text, string detail)
            : base(Describe(function, status, text, detail))
        {
            Function = function;
            Status = status;
            Name = TovrinStatus.Name(status);
            Text = text;
            Detail = detail ?? "";
        }

        /// <summary>The library function that failed, e.g. tovrin_meas_read.</summary>
        public string Function { get; private set; }

        /// <summary>The status it returned.</summary>
        public int Status { get; private set; }

        /// <summary>The status's short name (ERR_READ), or null for a code without one.</summary>
        public string Name { get; private set; }

        /// <summary>What the status means.</summary>
        public string Text { get; private set; }

        /// <summary>What the library recorded about this failure; empty when it records nothing.</summary>
        public string Detail { get; private set; }

        static string Describe(string function, int status, string text, string detail)
        {
            string name = TovrinStatus.Name(status);
            var message = new StringBuilder();
            message.Append(function).Append(": error ").Append(status);
            if (name != null) message.Append(" (").Append(name).Append(')');
            message.Append(": ").Append(text);
            if (!string.IsNullOrEmpty(detail)) message.Append(" [").Append(detail).Append(']');
            return message.ToString();
        }

        /// <summary>The exception for a status that function returned: the library's own text
        /// and detail where it exports them, else the status table's text.</summary>
        /// <param name="function">The library function that failed.</param>
        /// <param name="status">The status it returned.</param>
        /// <returns>The exception, to throw.</returns>
        public static TovrinException FromStatus(string function, int status)
        {
            // The detail first: it tells of the calling thread's latest failure, and asking
            // for the text is a call of its own.
            string detail = LibraryDetail();
            string text = LibraryText(status) ?? TovrinStatus.Text(status);
            return new TovrinException(function, status, text, detail);
        }""")

# Each library call sits in a method of its own that is never inlined: the
# runtime binds the entry point when it compiles the method, and the failure
# of an older library without it must land in the caller's catch.
LIBRARY_MESSAGE = Template("""
        static bool libraryTextMissing;

        // null when the library has no text for it, or is older than $function.
        static string LibraryText(int status)
        {
            if (libraryTextMissing) return null;
            try
            {
                return CallLibraryText(status);
            }
            catch (EntryPointNotFoundException)
            {
                libraryTextMissing = true;
                return null;
            }
        }

        // The library's message opens with the value and its name ("231 ERR_READ: ..."),
        // which the exception's message gives already: the text is what follows.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static string CallLibraryText(int status)
        {
            var message = new StringBuilder(Tovrin.tovrin_MAX_CMD);
            if (Tovrin.$function(status, message) != Tovrin.TOVRIN_OK) return null;
            string text = message.ToString();
            int colon = text.IndexOf(": ", StringComparison.Ordinal);
            if (colon > 0 && text.StartsWith(status.ToString(CultureInfo.InvariantCulture), StringComparison.Ordinal))
                text = text.Substring(colon + 2);
            return text.Length > 0 ? text : null;
        }
""")

NO_LIBRARY_MESSAGE = """
        // The library has no call for a status text: the table gives it.
        static string LibraryText(int status)
        {
            return null;
        }
"""

LIBRARY_DETAIL = Template("""
        static bool libraryDetailMissing;

        // Empty when the library recorded nothing, or is older than $function.
        static string LibraryDetail()
        {
            if (libraryDetailMissing) return "";
            try
            {
                return CallLibraryDetail();
            }
            catch (EntryPointNotFoundException)
            {
                libraryDetailMissing = true;
                return "";
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static string CallLibraryDetail()
        {
            var detail = new StringBuilder(Tovrin.tovrin_MAX_CMD);
            return Tovrin.$function(detail) == Tovrin.TOVRIN_OK ? detail.ToString() : "";
        }
""")

NO_LIBRARY_DETAIL = """
        // The library records no detail of a failure.
        static string LibraryDetail()
        {
            return "";
        }
"""


def cs_string(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def status_lines(desc):
    rows = api_description.status_rows(desc)
    names = [f"                case {r['value']}: return "
             f"{cs_string(api_description.short_status_name(r['name']))};"
             for r in rows if r["kind"] == "code"]
    texts = [f"                case {r['value']}: return {cs_string(r['text'])};"
             for r in rows if r["kind"] == "code"]
    ranges = [f"            if (status >= {r['first']} && status <= {r['last']}) "
              f"return {cs_string(r['text'])};" for r in rows if r["kind"] == "range"]
    other = next(r["text"] for r in rows if r["kind"] == "other")
    return STATUS.substitute(dll=desc["dll"], names="\n".join(names), texts="\n".join(texts),
                             ranges="\n".join(ranges), other=cs_string(other))


def library_text_lines(present, error_text, error_detail):
    """The library's text and detail of a status, each called only where the
    library exports it."""
    message = (LIBRARY_MESSAGE.substitute(function=error_text) if error_text in present
               else NO_LIBRARY_MESSAGE)
    detail = (LIBRARY_DETAIL.substitute(function=error_detail) if error_detail in present
              else NO_LIBRARY_DETAIL)
    return message + detail
