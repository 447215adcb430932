"""python -m tovrin: identify, report and scan, as the command-line tool does."""

from ._cli import main

raise SystemExit(main())
