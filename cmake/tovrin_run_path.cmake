# The run path of an installed program that links libtovrin: relative to the
# program ($ORIGIN), so that a tree installed into any prefix runs as it is,
# and the same in the build tree (bin/ beside lib/). Set as the install run
# path and used in the build tree too: CMake's own build run path of an
# installable target ends in an empty entry, which the loader reads as the
# current folder (a library planted there would be loaded).
include_guard(GLOBAL)
include(GNUInstallDirs)

# Off for a tree whose libraries lie in the loader's own folders, as the
# Debian packages' do (/usr/lib/<multiarch>): there a run path only repeats
# the loader's search, and Debian's policy asks for none.
option(TOVRIN_RELATIVE_RUN_PATH "Give the programs a run path relative to themselves" ON)

function(tovrin_relative_run_path target)
  if(WIN32 OR APPLE OR NOT TOVRIN_RELATIVE_RUN_PATH)
    return()
  endif()
  file(RELATIVE_PATH to_libdir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(run_path "$ORIGIN/../lib")
  if(NOT to_libdir STREQUAL "../lib")
    # Debian's multiarch folder: the installed layout, after the build tree's.
    string(APPEND run_path ":$ORIGIN/${to_libdir}")
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                             INSTALL_RPATH "${run_path}")
endfunction()
