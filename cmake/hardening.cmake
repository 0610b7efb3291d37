# The hardening of Debian's own packages, as dpkg-buildflags gives it with hardening=+all:
# fortified C library calls (which need the optimiser), the strong stack protector, format
# strings that cannot be a hole, position-independent executables and full RELRO with
# immediate binding. On by default, so the packages cpack makes are hardened. Not in the
# sanitizer and fuzz builds, whose checks go further (and whose interceptors would not see
# the copies that fortify's checked calls make), nor in the browser build, which never
# includes this file: a WebAssembly module has no loader to harden.
option(VARNEL_HARDENING "Build with the hardening flags of Debian's packages" ON)
# Whether this build is hardened, for the package tests, which then expect lintian to say so.
if(NOT VARNEL_HARDENING OR VARNEL_SANITIZE OR VARNEL_FUZZ)
  set(VARNEL_HARDENED OFF CACHE INTERNAL "")
  return()
endif()
set(VARNEL_HARDENED ON CACHE INTERNAL "")
include(CheckPIESupported)
check_pie_supported()
# A compiler that fortifies by itself (as some distributions' do) gets this level, without a
# warning that the macro is defined twice.
add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                    -fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)
