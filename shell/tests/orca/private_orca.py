# SPDX-License-Identifier: MIT
"""Starts Orca as its own command does, beside whatever Orca the user runs.

The command refuses to start while another process of the user is named orca, and
`orca --replace` ends every one of them by that name; this Orca runs under Python's name
and skips that check, so that a test run and the user's own screen reader leave each
other alone. Usage: python3 private_orca.py ORCA_COMMAND [ORCA_ARGS...]
"""

import importlib.machinery
import importlib.util
import sys

command_path = sys.argv[1]
sys.argv = [command_path] + sys.argv[2:]
loader = importlib.machinery.SourceFileLoader("orca_command", command_path)
command = importlib.util.module_from_spec(importlib.util.spec_from_loader("orca_command", loader))
loader.exec_module(command)
for name in ("otherOrcas", "other_orcas"):
    if hasattr(command, name):
        setattr(command, name, lambda: [])
# Later Orcas name their process orca themselves; this one keeps Python's name.
if hasattr(command, "setProcessName"):
    command.setProcessName = lambda name: False
sys.exit(command.main())
