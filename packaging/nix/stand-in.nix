# What CI can check of the Nix files without nixpkgs, which it cannot fetch. In place of
# nixpkgs stands this small set, with each function doing only what package.nix and
# flake.nix need of the real one; mkDerivation hands back the attributes it was given,
# with a made-up store path, so nothing is built.
#   nix-instantiate --eval --strict -A checks packaging/nix/stand-in.nix
# evaluates package.nix through callPackage and flake.nix's outputs against it, and
# fails on the first thing that is not as it should be.
let
  lib = {
    licenses.mit = {
      spdxId = "MIT";
      free = true;
    };
    # nixpkgs' own lists. lib.platforms.linux is lib.systems.doubles.linux: every Linux
    # double in lib/systems/doubles.nix, in that file's order.
    platforms.linux = [
      "aarch64-linux"
      "armv5tel-linux"
      "armv6l-linux"
      "armv7a-linux"
      "armv7l-linux"
      "i686-linux"
      "loongarch64-linux"
      "m68k-linux"
      "microblaze-linux"
      "microblazeel-linux"
      "mips-linux"
      "mips64-linux"
      "mips64el-linux"
      "mipsel-linux"
      "powerpc64-linux"
      "powerpc64le-linux"
      "riscv32-linux"
      "riscv64-linux"
      "s390-linux"
      "s390x-linux"
      "x86_64-linux"
    ];
    # lib/systems/flake-systems.nix, two of them not Linux.
    systems.flakeExposed = [
      "x86_64-linux"
      "aarch64-linux"
      "x86_64-darwin"
      "armv6l-linux"
      "armv7l-linux"
      "i686-linux"
      "aarch64-darwin"
      "powerpc64le-linux"
      "riscv64-linux"
    ];
    cmakeBool = name: value: "-D${name}:BOOL=${if value then "TRUE" else "FALSE"}";
    intersectLists = a: builtins.filter (x: builtins.elem x a);
    genAttrs =
      names: f:
      builtins.listToAttrs (
        map (name: {
          inherit name;
          value = f name;
        }) names
      );
    getExe = drv: "${drv}/bin/${drv.meta.mainProgram}";
    # The real fileset refuses paths that do not exist; so does this one.
    fileset = {
      unions =
        paths:
        assert builtins.all builtins.pathExists paths;
        map toString paths;
      toSource =
        { root, fileset }:
        {
          root = toString root;
          inherit fileset;
        };
    };
  };

  # The finalAttrs form: the function is applied to its own result.
  stdenv.mkDerivation =
    f:
    let
      attrs = f attrs;
    in
    attrs // { outPath = "/nix/store/stand-in-${attrs.pname}-${attrs.version}"; };

  # Unlike the real one, it passes every argument it has, so package.nix must take
  # exactly these: one it asks for that nixpkgs lacks fails here too.
  callPackage =
    path: overrides:
    import path (
      {
        inherit lib stdenv;
        cmake = "cmake";
        gtest = "gtest";
        perl = "perl";
      }
      // overrides
    );

  nixpkgs = {
    inherit lib;
    legacyPackages = lib.genAttrs lib.platforms.linux (system: {
      inherit callPackage;
    });
  };

  package = callPackage ./package.nix { };
  flake = (import ../../flake.nix).outputs {
    self = flake;
    inherit nixpkgs;
  };

  expect = what: ok: if ok then true else throw "not as expected: ${what}";
  # The Linux systems among those flakes are built for, as attrNames sorts them.
  systems = [
    "aarch64-linux"
    "armv6l-linux"
    "armv7l-linux"
    "i686-linux"
    "powerpc64le-linux"
    "riscv64-linux"
    "x86_64-linux"
  ];
  perSystem =
    system:
    let
      app = flake.apps.${system}.default;
    in
    expect "${system}: the default package is hostcard" (
      flake.packages.${system}.default.pname == "hostcard"
    )
    && expect "${system}: the default app runs bin/hostcard" (
      app.type == "app" && app.program == "${package}/bin/hostcard"
    );
in
{
  inherit package flake;
  checks = builtins.all (x: x) (
    [
      (expect "the package runs its tests" (package.doCheck && package ? checkPhase))
      (expect "meta names the MIT licence" (package.meta.license.spdxId == "MIT"))
      (expect "meta names Linux as the platforms" (
        package.meta.platforms == lib.platforms.linux
      ))
      (expect "meta names the program" (package.meta.mainProgram == "hostcard"))
      (expect "meta has a description" (package.meta.description != ""))
      (expect "the flake has a package and an app for each Linux system flakes are built for, and no other" (
        builtins.attrNames flake.packages == systems && builtins.attrNames flake.apps == systems
      ))
    ]
    ++ map perSystem systems
  );
}
