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
    # A few of the real lists: one system that is not Linux, one Linux system that
    # flakes are not built for.
    platforms.linux = [
      "aarch64-linux"
      "i686-linux"
      "x86_64-linux"
    ];
    systems.flakeExposed = [
      "aarch64-darwin"
      "aarch64-linux"
      "x86_64-linux"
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
        util-linux = "util-linux";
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
  systems = [
    "aarch64-linux"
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
      (expect "the flake has a package and an app for each Linux system and no other" (
        builtins.attrNames flake.packages == systems && builtins.attrNames flake.apps == systems
      ))
    ]
    ++ map perSystem systems
  );
}
