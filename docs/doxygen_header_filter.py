#!/usr/bin/env python3
r"""doxygen_header_filter.py HEADER: prints the public header as Doxygen is to read it.

tovrin.h is written to be read as it stands: its banners name the function groups (as the
API checks read them), and its comments write device paths and command texts as they are.
Doxygen's input filter gives Doxygen, line for line, so that its warnings name the header's
own lines:
- each banner as a member group: @name with the banner's first sentence, the rest of the
  banner as the group's text; a group ends at the next banner or after the declarations;
- in doc comments, outside quoted texts, a backslash and a '<' before a letter as text, so
  that \\.\COMn and /dev/ttyS<n-1> show as written. Doxygen commands there are written
  with '@'; quoted texts Doxygen takes literally already;
- each doc comment's first sentence as its brief (@brief, @details): up to the first '.'
  before a blank outside a quoted text and not after a backslash; Doxygen's own sentence end
  would stop at the dot of \\.\COMn.
"""

import re
import sys

BANNER = re.compile(r"^/\* (?P<rule>=+|-+)\n(?P<inner>(?: \*[^\n]*\n)+?) \* (?P=rule) \*/$",
                    re.M)
DOC_COMMENT = re.compile(r"/\*\*<?(?P<body>.*?)\*/", re.S)
FIRST_SENTENCE = re.compile(r"(?P<title>.*?)\.(?:\s+(?P<rest>.*)|$)", re.S)
# The closing brace of the C++ linkage block: the declarations end before it.
LINKAGE_END = re.compile(r"^#ifdef __cplusplus\n\}", re.M)


def escape_text(body):
    """Escapes '\\' and '<' before a letter outside "..." in one comment's body."""
    out, quoted = [], False
    for index, char in enumerate(body):
        if char == '"':
            quoted = not quoted
        elif not quoted and char == "\\":
            char = "\\\\"
        elif not quoted and char == "<" and body[index + 1:index + 2].isalpha():
            char = "\\<"
        out.append(char)
    return "".join(out)


def first_sentence_end(body):
    """The index after the first sentence: a '.' outside "..." before a blank."""
    quoted = False
    for index, char in enumerate(body):
        if char == '"':
            quoted = not quoted
        elif (char == "." and not quoted and body[index - 1:index] != "\\"
              and body[index + 1:index + 2] in ("", " ", "\n")):
            return index + 1
    return None


def mark_brief(body):
    """Marks the first sentence as the brief, the rest as the details."""
    if re.match(r"[\s*]*@", body):
        return body
    end = first_sentence_end(body)
    if end is None or not body[end:].strip():
        return " @brief" + body
    return " @brief" + body[:end] + " @details" + body[end:]


def escape_comments(text):
    def convert(match):
        opener = match.group(0)[:match.start("body") - match.start()]
        return opener + escape_text(mark_brief(match.group("body"))) + "*/"
    return DOC_COMMENT.sub(convert, text)


def banner_as_group(match, close_previous):
    inner = [line[3:] if line.startswith(" * ") else line[2:]
             for line in match.group("inner").rstrip("\n").split("\n")]
    sentence = FIRST_SENTENCE.match(inner[0])
    title, rest = (sentence.group("title"), sentence.group("rest") or "") if sentence else (
        inner[0], "")
    opener = ("/** @} */ " if close_previous else "") + f"/** @name {title.strip()}"
    lines = [opener, f" * {rest}".rstrip()] + [f" * {line}".rstrip() for line in inner[1:]]
    return "\n".join(lines) + "\n */ /** @{ */"


def banners_as_groups(text):
    out, last, open_group = [], 0, False
    for match in BANNER.finditer(text):
        out.append(text[last:match.start()])
        out.append(banner_as_group(match, open_group))
        open_group, last = True, match.end()
    out.append(text[last:])
    text = "".join(out)
    end = LINKAGE_END.search(text)
    if open_group and end:
        # At the end of the line before, so that no line is added.
        line_end = end.start() - 1
        text = text[:line_end] + " /** @} */" + text[line_end:]
    return text


def main(argv):
    if len(argv) != 2:
        print("usage: doxygen_header_filter.py HEADER", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as handle:
        text = handle.read()
    sys.stdout.write(banners_as_groups(escape_comments(text)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
