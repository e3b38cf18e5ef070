#!/usr/bin/python3
"""Runs COMMAND where the kernel refuses what a host may refuse, with EPERM, for it and for
everything it starts:
  refuse.py mounts -- COMMAND...
      every call that mounts, as Ubuntu's AppArmor does inside an unprivileged user namespace
  refuse.py namespaces -- COMMAND...
      every call that makes or enters a namespace, and every mount, as a container runtime's
      default seccomp profile does for a process without capabilities
"""
import os
import sys

import seccomp

MOUNTS = ["mount", "umount2", "pivot_root", "fsopen", "fsmount", "fsconfig", "move_mount",
          "open_tree", "mount_setattr"]
NAMESPACES = ["unshare", "setns"]
# clone starts threads and processes too: refused only where it asks for a namespace, by
# any of the CLONE_NEW* flags (cgroup, ipc, mount, net, pid, time, user, uts).
CLONE_NEW = [0x02000000, 0x08000000, 0x00020000, 0x40000000, 0x20000000, 0x00000080,
             0x10000000, 0x04000000]


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("mounts", "namespaces") or sys.argv[2] != "--":
        sys.exit(__doc__)
    refused = seccomp.SyscallFilter(seccomp.ALLOW)
    calls = MOUNTS + (NAMESPACES if sys.argv[1] == "namespaces" else [])
    for call in calls:
        refused.add_rule(seccomp.ERRNO(1), call)
    if sys.argv[1] == "namespaces":
        for flag in CLONE_NEW:
            refused.add_rule(seccomp.ERRNO(1), "clone", seccomp.Arg(0, seccomp.MASKED_EQ, flag, flag))
        # clone3 passes its flags in memory, where a filter cannot look: refused whole, with
        # ENOSYS as runtimes do, so that the C library falls back to clone.
        refused.add_rule(seccomp.ERRNO(38), "clone3")
    refused.load()
    os.execvp(sys.argv[3], sys.argv[3:])


main()
