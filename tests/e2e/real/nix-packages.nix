# Two trivial packages for a throw-away profile: built locally by /bin/sh,
# so installing them needs no channel, no substituter and no network.
let
  pkg = name: derivation {
    inherit name;
    system = builtins.currentSystem;
    builder = "/bin/sh";
    args = [ "-c" "/bin/mkdir $out" ];
  };
in [ (pkg "hello-2.12.1") (pkg "jq-1.7.1") ]
