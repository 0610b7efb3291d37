# The input library as Debian ships a library, in two install components that only the
# Debian packages take (cmake/package.cmake), under the prefix /usr:
#   libbrask-dll1     the run-time library libBRASK_DLL.so.1 in the multiarch library
#                     folder, the registrar brask-regsvr and its manual page;
#   libbrask-dll-dev  the headers under include/BRASK_DLL, the link libBRASK_DLL.so, the
#                     pkg-config file brask-dll.pc, the CMake package BRASK_DLL, the manual
#                     page BRASK_DLL(3) and the two example clients.
# A plain cmake --install keeps the library beside the game in lib/varnel (install.cmake).
if(NOT TARGET BRASK_DLL)
  return()
endif()
include(CMakePackageConfigHelpers)

set(VARNEL_PACKAGE_PREFIX /usr)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(brask_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(brask_libdir lib)
endif()
set(brask_runtime COMPONENT libbrask-dll1 EXCLUDE_FROM_ALL)
set(brask_dev COMPONENT libbrask-dll-dev EXCLUDE_FROM_ALL)

install(TARGETS BRASK_DLL EXPORT BRASK_DLLTargets
        LIBRARY DESTINATION ${brask_libdir} COMPONENT libbrask-dll1 EXCLUDE_FROM_ALL
                NAMELINK_COMPONENT libbrask-dll-dev
        INCLUDES DESTINATION include/BRASK_DLL)
install(TARGETS brask-regsvr RUNTIME DESTINATION bin ${brask_runtime})
varnel_gzip(${VARNEL_DEBIAN_DIR}/brask-regsvr.1 brask_regsvr_manpage)
install(FILES ${brask_regsvr_manpage} DESTINATION share/man/man1 ${brask_runtime})

# The headers a client includes, as it includes them: "inputlib/brask_dll.h".
install(FILES ${PROJECT_SOURCE_DIR}/src/inputlib/brask_dll.h ${PROJECT_SOURCE_DIR}/src/inputlib/comp.h
              ${PROJECT_SOURCE_DIR}/src/inputlib/comp_client.h
        DESTINATION include/BRASK_DLL/inputlib ${brask_dev})
configure_file(${PROJECT_SOURCE_DIR}/data/debian/brask-dll.pc.in ${CMAKE_BINARY_DIR}/install-files/brask-dll.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install-files/brask-dll.pc DESTINATION ${brask_libdir}/pkgconfig ${brask_dev})
set(brask_cmake_dir ${brask_libdir}/cmake/BRASK_DLL)
install(EXPORT BRASK_DLLTargets NAMESPACE BRASK_DLL:: DESTINATION ${brask_cmake_dir} ${brask_dev})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install-files/BRASK_DLLConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/BRASK_DLLConfig.cmake
              ${CMAKE_BINARY_DIR}/install-files/BRASK_DLLConfigVersion.cmake
        DESTINATION ${brask_cmake_dir} ${brask_dev})
varnel_gzip(${VARNEL_DEBIAN_DIR}/BRASK_DLL.3 brask_manpage)
install(FILES ${brask_manpage} DESTINATION share/man/man3 ${brask_dev})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/brask_dll/ DESTINATION share/doc/libbrask-dll-dev/examples
        ${brask_dev})

foreach(package libbrask-dll1 libbrask-dll-dev)
  install(FILES ${VARNEL_DEBIAN_DIR}/copyright-brask-dll DESTINATION share/doc/${package} RENAME copyright
          COMPONENT ${package} EXCLUDE_FROM_ALL)
  install(FILES ${varnel_changelog} DESTINATION share/doc/${package} COMPONENT ${package} EXCLUDE_FROM_ALL)
endforeach()
