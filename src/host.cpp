/*
 * Runs uname and whoami through the shell and turns what they print into the kernel release and a
 * user@host string; a failed run gives a fixed text instead.
 */
#include <utility>

#include "probes.h"
#include "shell.h"
#include "trim.h"

std::string getKernel() {
    ShellRun kernel = runShell("uname -r");
    if (!kernel.ok) {
        return "Error getting kernel, how did we get there?";
    }
    return trimmed(std::move(kernel.out));
}

std::string getHostname() {
    const ShellRun hostname = runShell("uname -n");
    if (!hostname.ok) {
        return "Error getting hostname, awful";
    }
    const ShellRun username = runShell("whoami");
    if (!username.ok) {
        return "Error getting username, nobody here but us chickens!";
    }
    // Both outputs end in a line feed, so "bob\n" and "box\n" are trimmed to give "bob@box".
    std::string fullHostname(trim(username.out));
    fullHostname += '@';
    fullHostname += trim(hostname.out);
    return fullHostname;
}
