# Installs the build into a temporary prefix and runs the installed `lodscan --version`;
# the commands must be in bin/, the user guide, the pages it links to and the example in
# share/doc/lodscan/.
# Called by CTest with BUILD_DIR and PREFIX.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(path bin/lodscan bin/lodscan-report bin/lodscan-import share/doc/lodscan/user-guide.md
             share/doc/lodscan/fast-likelihood.md share/doc/lodscan/position-bound.md
             share/doc/lodscan/examples/hyper/lodscan.par share/doc/lodscan/examples/hyper/hyper.dat)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# Every link of the installed guide to a file beside it ("[text](name)") leads to one.
file(READ "${PREFIX}/share/doc/lodscan/user-guide.md" guide)
# (A list item holding "]" would not split at ";": the bracket is left behind first.)
string(REPLACE "](" "@link(" guide "${guide}")
string(REGEX MATCHALL "@link\\([^)# ]+\\)" links "${guide}")
list(LENGTH links count)
if(count EQUAL 0)
  message(FATAL_ERROR "the installed guide has no links to check")
endif()
foreach(link IN LISTS links)
  string(REGEX REPLACE "^@link\\(([^)# ]+)\\)$" "\\1" target "${link}")
  if(NOT target MATCHES "://" AND NOT EXISTS "${PREFIX}/share/doc/lodscan/${target}")
    message(FATAL_ERROR "the installed guide links to ${target}, which is not installed beside it")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/lodscan" --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^lodscan [0-9]")
  message(FATAL_ERROR "installed lodscan --version: status ${status}, output '${version}'")
endif()
file(REMOVE_RECURSE "${PREFIX}")
