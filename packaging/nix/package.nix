# hostcard for nixpkgs' callPackage: `callPackage ./packaging/nix/package.nix { }` from the
# repository root, or the flake at the root, which does the same.
{
  lib,
  stdenv,
  cmake,
  gtest,
  perl,
}:

stdenv.mkDerivation (finalAttrs: {
  pname = "hostcard";
  version = "0.1.0";

  # Only what the build reads, so that build directories and editor files lying in the
  # tree do not change the source's hash.
  src = lib.fileset.toSource {
    root = ../..;
    fileset = lib.fileset.unions [
      ../../CMakeLists.txt
      ../../LICENSE
      ../../ascii
      ../../cmake
      ../../man
      ../../src
      ../../tests
    ];
  };

  nativeBuildInputs = [ cmake ];
  buildInputs = [ gtest ];
  # The end-to-end tests drive some cases through perl.
  nativeCheckInputs = [ perl ];

  # nixpkgs links every C++ program against the shared runtime; a copy linked in would
  # miss its updates. The sources' format is the developers' check, not the package's.
  cmakeFlags = [
    (lib.cmakeBool "HOSTCARD_STATIC_RUNTIME" false)
    (lib.cmakeBool "HOSTCARD_FORMAT_TEST" false)
  ];

  doCheck = true;
  checkPhase = ''
    runHook preCheck
    ctest --output-on-failure
    runHook postCheck
  '';

  meta = {
    description = "Print a coloured summary card of this machine";
    longDescription = ''
      hostcard prints the logo of the distribution's family (Arch, Debian or NixOS) and
      one row each for the distribution, the number of installed packages, the kernel
      release, user@host, memory use, the processor model and the graphics adapter. The
      logo is read from ./ascii under the current directory: run it from
      share/hostcard in this package to see it. The graphics row needs lspci, from
      pciutils.
    '';
    license = lib.licenses.mit;
    platforms = lib.platforms.linux;
    mainProgram = "hostcard";
  };
})
