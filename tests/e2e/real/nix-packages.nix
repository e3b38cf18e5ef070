# Two trivial packages for a throw-away profile, each built by the given mkdir making its
# output, so installing them needs no channel, no substituter, no network and no shell.
{ mkdir }:
let
  pkg = name: derivation {
    inherit name;
    system = builtins.currentSystem;
    builder = mkdir;
    args = [ (builtins.placeholder "out") ];
  };
in [ (pkg "hello-2.12.1") (pkg "jq-1.7.1") ]
