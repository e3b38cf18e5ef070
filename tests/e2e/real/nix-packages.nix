# Two trivial packages for a throw-away profile, each built by the given sh, mkdir and
# sleep, so installing them needs no channel, no substituter and no network.
{ sh, mkdir, sleep }:
let
  # Nix takes the end of the builder's output for the end of the builder, and kills the
  # builder if it has not exited by then; one that has closed its output but is still
  # exiting dies of that SIGKILL, and its build fails. The sleep left in the background
  # holds the output open past the builder's own exit.
  pkg = name: derivation {
    inherit name;
    system = builtins.currentSystem;
    builder = sh;
    args = [ "-c" "${mkdir} \"$out\" && { ${sleep} 0.5 & }" ];
  };
in [ (pkg "hello-2.12.1") (pkg "jq-1.7.1") ]
