# Two trivial packages for a throw-away profile, built locally by the given sh and mkdir,
# so installing them needs no channel, no substituter and no network.
{ sh, mkdir }:
let
  pkg = name: derivation {
    inherit name;
    system = builtins.currentSystem;
    builder = sh;
    args = [ "-c" "${mkdir} $out" ];
  };
in [ (pkg "hello-2.12.1") (pkg "jq-1.7.1") ]
