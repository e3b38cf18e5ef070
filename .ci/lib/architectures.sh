# shellcheck shell=bash
# The architectures CI builds, tests and boots beside the machine's own, and what each one
# needs, in one table, for the CI scripts, which source this file. Each cmake/toolchains
# file holds a copy of its architecture's processor, compilers and qemu-user arguments,
# which a build outside CI needs; architectures_agree, which .ci/run calls before its long
# steps, checks the copies against the table.
#
# One architecture a line, its fields apart by spaces, the last taking the rest of the line:
#   ARCH         Debian's name
#   TRIPLET      the GNU triplet of Debian's cross compilers and of their sysroot /usr/TRIPLET
#   PROCESSOR    CMake's CMAKE_SYSTEM_PROCESSOR
#   QEMU_USER    the qemu-user emulator's name: qemu-QEMU_USER(-static)
#   LOADER       the dynamic loader, in /usr/TRIPLET/lib
#   ELF          a pattern of the Machine that readelf -h prints for the architecture's binaries
#   QEMU_SYSTEM  the full-system emulator
#   QEMU_PACKAGE the package that holds it: the first of NAME|NAME... that the archive has, as
#                newer releases have riscv64's and s390x's in packages of their own, no longer
#                in qemu-system-misc
#   KERNEL       the metapackage of Debian's kernel the guest boots
#   CONSOLE      the guest's console
#   MACHINE      qemu's arguments for the machine and its display adapters
# shellcheck disable=SC2034 # used by the scripts that source this one
ARCHITECTURE_TABLE='
arm64   aarch64-linux-gnu   aarch64 aarch64 ld-linux-aarch64.so.1       AArch64      qemu-system-aarch64 qemu-system-arm   linux-image-arm64        ttyAMA0  -M virt -cpu cortex-a57 -device VGA,romfile=
armhf   arm-linux-gnueabihf armv7l  arm     ld-linux-armhf.so.3         ARM          qemu-system-arm     qemu-system-arm   linux-image-armmp-lpae   ttyAMA0  -M virt -cpu cortex-a15 -device ati-vga,romfile= -device VGA,romfile=
riscv64 riscv64-linux-gnu   riscv64 riscv64 ld-linux-riscv64-lp64d.so.1 RISC-V       qemu-system-riscv64 qemu-system-riscv|qemu-system-misc  linux-image-riscv64      ttyS0    -M virt -device virtio-vga,romfile= -device VGA,romfile=
ppc64el powerpc64le-linux-gnu ppc64le ppc64le ld64.so.2                 *PowerPC64*  qemu-system-ppc64   qemu-system-ppc   linux-image-powerpc64le  hvc0     -M pseries,x-vof=on -device VGA,romfile= -device cirrus-vga,romfile=
s390x   s390x-linux-gnu     s390x   s390x   ld64.so.1                   *S/390*      qemu-system-s390x   qemu-system-s390x|qemu-system-misc  linux-image-s390x        ttysclp0 -M s390-ccw-virtio
'

# The architectures, in the table's order.
mapfile -t ARCHITECTURES < <(awk 'NF { print $1 }' <<<"$ARCHITECTURE_TABLE")

# architecture_field ARCH FIELD: ARCH's FIELD (a name of the table above, MACHINE the whole
# rest of the line); fails, naming ARCH, for an architecture the table does not hold.
architecture_field() {
  local fields=(ARCH TRIPLET PROCESSOR QEMU_USER LOADER ELF QEMU_SYSTEM QEMU_PACKAGE KERNEL
    CONSOLE MACHINE) i
  for i in "${!fields[@]}"; do [ "${fields[$i]}" != "$2" ] || break; done
  [ "${fields[$i]}" = "$2" ] || { echo "FAIL: no field $2 in .ci/lib/architectures.sh" >&2; return 1; }
  awk -v arch="$1" -v n=$((i + 1)) -v last=${#fields[@]} '
    $1 == arch { if (n < last) print $n; else { for (f = 1; f < last; f++) sub(/^[^ ]+ +/, ""); print }; found = 1 }
    END { exit !found }' <<<"$ARCHITECTURE_TABLE" ||
    { echo "FAIL: .ci/lib/architectures.sh holds no architecture $1" >&2; return 1; }
}

# architectures_agree: whether cmake/toolchains holds one file for each architecture, whose
# processor, compilers and qemu-user arguments are the table's; says which differ.
architectures_agree() {
  local arch file want got status=0
  got=$(cd cmake/toolchains && ls -- *.cmake | sed 's/\.cmake$//' | sort)
  want=$(printf '%s\n' "${ARCHITECTURES[@]}" | sort)
  if [ "$got" != "$want" ]; then
    echo "FAIL: cmake/toolchains holds files for:" $got "; .ci/lib/architectures.sh names:" $want
    status=1
  fi
  for arch in "${ARCHITECTURES[@]}"; do
    file=cmake/toolchains/$arch.cmake
    [ -f "$file" ] || continue
    local triplet
    triplet=$(architecture_field "$arch" TRIPLET)
    want="set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $(architecture_field "$arch" PROCESSOR))
set(CMAKE_C_COMPILER $triplet-gcc)
set(CMAKE_CXX_COMPILER $triplet-g++)
set(HOSTCARD_QEMU_USER $(architecture_field "$arch" QEMU_USER) $triplet $(architecture_field "$arch" LOADER))"
    got=$(grep '^set(' "$file")
    if [ "$got" != "$want" ]; then
      echo "FAIL: $file differs from .ci/lib/architectures.sh's $arch:"
      diff <(echo "$want") <(echo "$got") | sed 's/^/  /'
      status=1
    fi
  done
  return "$status"
}
