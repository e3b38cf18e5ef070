# Two trivial packages for a throw-away profile, built locally by the given sh and mkdir,
# so installing them needs no channel, no substituter and no network.
{ sh, mkdir }:
let
  pkg = name: derivation {
    inherit name;
    system = builtins.currentSystem;
    builder = sh;
    # Both as arguments of their own, not in the command, whose words sh would split.
    args = [ "-c" "\"$0\" \"$out\"" mkdir ];
  };
in [ (pkg "hello-2.12.1") (pkg "jq-1.7.1") ]
