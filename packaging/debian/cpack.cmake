# cpack -G DEB builds a Debian package from the same install rules, for /usr. Included
# from the top-level CMakeLists.txt, after the install rules.
set(CPACK_PACKAGE_NAME hostcard)
set(CPACK_PACKAGE_CONTACT "hostcard maintainers <maintainers@hostcard.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print a coloured summary card of this machine")
# One line per line of the control file's long description, which shows at 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "\
hostcard prints the logo of the distribution's family (Arch, Debian or NixOS)
and one row each for the distribution, the number of installed packages, the
kernel release, user@host, memory use, the processor model and the graphics
adapter. A row whose source cannot be read shows a short fixed text instead;
the distribution and processor rows are left empty when their file names none.

It takes no options. The logo is read from ./ascii under the current
directory: run it from /usr/share/hostcard to see it. The graphics row needs
lspci, from pciutils.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# libc6 comes from dpkg-shlibdeps; the C++ runtime is linked in unless
# HOSTCARD_STATIC_RUNTIME is off, and then shlibdeps names it too. sh, uname, whoami,
# grep, wc and dpkg are all essential on Debian. A cross build for an architecture whose
# multiarch libc6 is not installed (Debian 12 has none for riscv64, and an archive may lack
# one) leaves dpkg-shlibdeps nothing to read: the package then depends on the C library it
# was built against, as libc6's own shlibs file names it, the upstream version of Debian's
# cross C library. (Built with HOSTCARD_STATIC_RUNTIME off, it would also need the C++
# runtime's packages named.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(debian_arch ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
  execute_process(COMMAND dpkg-query -W -f=\${Status} libc6:${debian_arch}
                  OUTPUT_VARIABLE foreign_libc_status ERROR_QUIET)
  execute_process(COMMAND dpkg-query -W -f=\${Version} libc6-${debian_arch}-cross
                  OUTPUT_VARIABLE cross_libc_version ERROR_QUIET)
  if(NOT foreign_libc_status MATCHES "install ok installed" AND
     cross_libc_version MATCHES "^([0-9]+\\.[0-9]+)")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${CMAKE_MATCH_1})")
  endif()
endif()
# Without lspci the graphics row only says "Unknown GPU".
set(CPACK_DEBIAN_PACKAGE_SUGGESTS pciutils)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The copyright file, the changelog and the lintian overrides belong to the Debian package
# only, so they are added to its staging tree rather than to the install rules, which
# other packagers use too. The same script drops the compilers' .comment section and sets
# every mode in the tree, so that the builder's umask changes none of them. Once CPack has
# written the package, dpkg-deb writes it again from the same tree, so that its bytes do not
# depend on the file system or the umask either.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/rewrite.cmake)
# Read when cpack runs: timestamps from SOURCE_DATE_EPOCH, or from the last commit.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/epoch.cmake)
set(CPACK_HOSTCARD_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_HOSTCARD_OBJCOPY ${CMAKE_OBJCOPY})
include(CPack)
