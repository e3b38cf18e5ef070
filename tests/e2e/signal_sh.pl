# A sh for PATH that reports the signal state the card started it with, then runs the real
# one, REAL_SH: "blocked MASK ignored MASK" on standard output, ahead of the command's own
# output, where any signal is blocked or any is ignored but the C library's, the emulator's
# or perl's own. It looks at itself, before any shell can change that state: dash empties
# the mask of every command it forks, and bash ignores SIGQUIT in itself. Copied into a case
# with the path of this machine's perl as its first line.
use strict;
use warnings;
no warnings 'portable';    # masks of 64 signals

my ($blocked, $ignored) = (0, 0);
open(my $status, '<', '/proc/self/status') or die "/proc/self/status: $!\n";
while (<$status>) {
  $blocked = hex $1 if /^SigBlk:\s*(\S+)/;
  $ignored = hex $1 if /^SigIgn:\s*(\S+)/;
}
close $status;

# glibc 2.36 (Debian 12) leaves its reserved signals 32 and 33 ignored in a posix_spawn
# child; glibc 2.41 (Debian 13) resets them. qemu-user hands a foreign program host
# real-time signals of its own choosing (34 and 35 in qemu 7.2, 37 and 38 in qemu 10):
# there they are the pair from the lowest real-time signal the child ignores.
my $reserved = 0x180000000;
if ($ENV{HOSTCARD_EMULATED}) {
  my $realtime = $ignored & ~0x7fffffff;
  $reserved = $realtime ? ($realtime & (~$realtime + 1)) * 3 : 0;
}
# perl ignores SIGFPE in itself as it starts, so that bit is not the card's.
$reserved |= 1 << (8 - 1);
printf "blocked %016x ignored %016x\n", $blocked, $ignored
  if $blocked || ($ignored & ~$reserved);
exec { $ENV{REAL_SH} } 'sh', @ARGV or die "$ENV{REAL_SH}: $!\n";
