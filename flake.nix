{
  description = "hostcard prints a coloured summary card of the machine it runs on";

  inputs.nixpkgs.url = "github:NixOS/nixpkgs/nixos-unstable";

  outputs =
    { self, nixpkgs }:
    let
      inherit (nixpkgs) lib;
      # Every Linux system that flakes are built for; the tool reads Linux's /proc.
      systems = lib.intersectLists lib.systems.flakeExposed lib.platforms.linux;
      forEachSystem =
        f: lib.genAttrs systems (system: f system nixpkgs.legacyPackages.${system});
    in
    {
      packages = forEachSystem (
        system: pkgs: {
          hostcard = pkgs.callPackage ./packaging/nix/package.nix { };
          default = self.packages.${system}.hostcard;
        }
      );

      # `nix run` starts the tool in the current directory, which must hold ascii/ for the
      # logo to show: the repository root does, and so does the package's share/hostcard.
      apps = forEachSystem (
        system: pkgs: {
          hostcard = {
            type = "app";
            program = lib.getExe self.packages.${system}.hostcard;
          };
          default = self.apps.${system}.hostcard;
        }
      );
    };
}
