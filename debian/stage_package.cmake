# Run by CPack on the staged files before it makes the Debian package:
# strips the programs as Debian's dh_strip does (the compiler's .comment and
# the .note sections too), and adds lintian's overrides, which belong to the
# package alone.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
foreach(program ${programs})
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded
                          ${program}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}/usr/share/lintian/overrides)
file(COPY_FILE ${CPACK_LINTIAN_OVERRIDES_FILE}
     ${CPACK_TEMPORARY_DIRECTORY}/usr/share/lintian/overrides/${CPACK_PACKAGE_NAME})
