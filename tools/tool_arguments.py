"""The command line shared by the sample-data and picture tools."""

import sys


def arguments(argv, doc, allowed=("--check",)):
    """The options given; --help prints the tool's description and ends, anything else ends with 2."""
    for arg in argv[1:]:
        if arg in ("--help", "-h"):
            print(doc)
            sys.exit(0)
        if arg not in allowed:
            sys.stderr.write("unknown argument %s (options: %s, --help)\n" % (arg, " ".join(allowed) or "none"))
            sys.exit(2)
    return set(argv[1:])
