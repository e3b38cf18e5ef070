# Hardening for builds made without Debian's tools (a plain cmake build, makepkg, Nix):
# position-independent executables, the strong stack protector, stack clash protection,
# the compiler's control-flow instrumentation (-fcf-protection on x86,
# -mbranch-protection=standard on arm64), format-security errors, fortified calls, full
# RELRO and BIND_NOW. Each is added only where the compiler or linker accepts it for the
# target, so a cross build takes what its architecture has. The instrumentation protects
# the running program only if every object linked carries it: Debian's start files on amd64
# (Scrt1.o, crti.o, crtn.o) do not, so there the linked binary has none.
#
# A packager's own flags stand: a setting is left out when CMAKE_CXX_FLAGS, the build type's
# flags or the linker flags name it in any form; those the compiler announces by a macro (the
# stack protector, control-flow instrumentation, fortified calls) are left out too when the
# compiler applies them of itself, as wrappers such as Nix's do. So no weaker copy follows
# theirs on the command line, and no macro is defined twice. Under dpkg-buildpackage that
# leaves only what dpkg-buildflags does not give: on Debian 12 stack clash protection and
# -fcf-protection, on 13 and later nothing.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# hostcard_compiler_defines(VAR MACRO...): VAR is true when the compiler, given the build's
# own flags, predefines any of the MACROs.
function(hostcard_compiler_defines var)
  list(JOIN ARGN " || defined " condition)
  string(MD5 key "${ARGN} ${HOSTCARD_GIVEN_FLAGS}")
  set(CMAKE_REQUIRED_FLAGS "${HOSTCARD_GIVEN_FLAGS}")
  set(CMAKE_REQUIRED_QUIET ON)
  # The result is cached under a name of its own for these flags, so that configuring again
  # with other flags asks the compiler again.
  check_cxx_source_compiles("
#if !(defined ${condition})
#error none defined
#endif
int main() { return 0; }" HOSTCARD_PREDEFINED_${key})
  set(${var} ${HOSTCARD_PREDEFINED_${key}} PARENT_SCOPE)
endfunction()

# hostcard_harden_compile(FLAGS PATTERN [MACRO...]): adds FLAGS, a list, to every compile
# unless the build's flags match PATTERN, the compiler predefines one of the MACROs, or it
# rejects FLAGS.
function(hostcard_harden_compile flags pattern)
  if(HOSTCARD_GIVEN_FLAGS MATCHES "${pattern}")
    return()
  endif()
  if(ARGN)
    hostcard_compiler_defines(applied ${ARGN})
    if(applied)
      return()
    endif()
  endif()
  # clang only warns about a flag for another architecture, and ignores it.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  string(MAKE_C_IDENTIFIER "HOSTCARD_ACCEPTS${flags}" accepted)
  check_cxx_compiler_flag("${flags}" ${accepted})
  if(${accepted})
    add_compile_options(${flags})
  endif()
endfunction()

# hostcard_harden_link(FLAG PATTERN): adds FLAG to every link unless the linker flags match
# PATTERN or the linker rejects FLAG.
function(hostcard_harden_link flag pattern)
  if(HOSTCARD_GIVEN_LINK_FLAGS MATCHES "${pattern}")
    return()
  endif()
  set(CMAKE_REQUIRED_FLAGS -Werror)
  string(MAKE_C_IDENTIFIER "HOSTCARD_LINKS${flag}" accepted)
  check_linker_flag(CXX ${flag} ${accepted})
  if(${accepted})
    add_link_options(${flag})
  endif()
endfunction()

string(TOUPPER "${CMAKE_BUILD_TYPE}" hostcard_config)
set(HOSTCARD_GIVEN_FLAGS "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${hostcard_config}}")
set(HOSTCARD_GIVEN_LINK_FLAGS "${HOSTCARD_GIVEN_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
string(APPEND HOSTCARD_GIVEN_LINK_FLAGS " ${CMAKE_EXE_LINKER_FLAGS_${hostcard_config}}")

if(NOT HOSTCARD_GIVEN_LINK_FLAGS MATCHES "no-pie")
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
hostcard_harden_compile(-fstack-protector-strong "stack-protector"
                        __SSP__ __SSP_STRONG__ __SSP_ALL__ __SSP_EXPLICIT__)
hostcard_harden_compile(-fstack-clash-protection "stack-clash-protection")
hostcard_harden_compile(-fcf-protection "cf-protection" __CET__)
hostcard_harden_compile(-mbranch-protection=standard "branch-protection"
                        __ARM_FEATURE_BTI_DEFAULT __ARM_FEATURE_PAC_DEFAULT)
# GCC ignores -Wformat-security, and says so, without -Wformat.
hostcard_harden_compile("-Wformat;-Werror=format-security" "format-security")
# glibc fortifies only optimised code, and warns about the macro in any other. AddressSanitizer
# checks those calls itself and does not see the fortified ones.
hostcard_compiler_defines(hostcard_optimised __OPTIMIZE__)
if(hostcard_optimised AND NOT HOSTCARD_GIVEN_FLAGS MATCHES "-fsanitize=[^ ]*address")
  hostcard_harden_compile(-D_FORTIFY_SOURCE=2 "_FORTIFY_SOURCE" _FORTIFY_SOURCE)
endif()
hostcard_harden_link(-Wl,-z,relro "-z,(no)?relro")
hostcard_harden_link(-Wl,-z,now "-z,(now|lazy)")
