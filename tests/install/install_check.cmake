# Installs the build into a temporary prefix and runs the installed `lodscan --version`;
# the commands must be in bin/, the user guide and the example in share/doc/lodscan/.
# Called by CTest with BUILD_DIR and PREFIX.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(path bin/lodscan bin/lodscan-report bin/lodscan-import share/doc/lodscan/user-guide.md
             share/doc/lodscan/examples/hyper/lodscan.par share/doc/lodscan/examples/hyper/hyper.dat)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/lodscan" --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^lodscan [0-9]")
  message(FATAL_ERROR "installed lodscan --version: status ${status}, output '${version}'")
endif()
file(REMOVE_RECURSE "${PREFIX}")
