# `make uninstall`: removes each file that the last `make install` wrote, as
# CMake's install manifest in the build directory lists them.
if(NOT EXISTS install_manifest.txt)
  message(FATAL_ERROR "install_manifest.txt not found: nothing was installed from this build")
endif()
file(STRINGS install_manifest.txt files)
foreach(file ${files})
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
