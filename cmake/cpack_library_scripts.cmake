# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS). cpack gives a
# package that holds a library two maintainer scripts that call ldconfig; Debian has such
# a package activate dpkg's ldconfig trigger instead (its triggers file, which
# CPACK_DEBIAN_LIBBRASK-DLL1_PACKAGE_CONTROL_EXTRA adds), so the two scripts are taken out
# of libbrask-dll1 again and the package is put back together as it was otherwise.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${deb} NAME)
  if(NOT name MATCHES "^libbrask-dll1_")
    continue()
  endif()
  set(dir ${deb}.tree)
  file(REMOVE_RECURSE ${dir})
  execute_process(COMMAND dpkg-deb -R ${deb} ${dir} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${dir}/DEBIAN/postinst ${dir}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${dir} ${deb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${dir})
endforeach()
