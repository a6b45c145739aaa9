# The layer check's own test: on a scratch tree laid out by the layer order
# of docs/ARCHITECTURE.md, the check fails on each include that runs up a
# layer or across to a sibling program, naming its file and line, and
# passes once only includes that run down are left.
#
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch dir> -P check_layers_test.cmake
set(check ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)
set(layers ${SOURCE_DIR}/docs/ARCHITECTURE.md)
set(tree ${WORK_DIR}/layer_check_tree)
file(REMOVE_RECURSE ${tree})

# Includes that run down, or stay within their folder.
file(WRITE ${tree}/console/files.h "#pragma once\n#include <string>\n")
file(WRITE ${tree}/contest/band_log.h "#pragma once\n#include \"console/files.h\"\n")
file(WRITE ${tree}/logger/band/band.cc
     "#include \"logger/band/band.h\"\n#include \"contest/band_log.h\"\n#include \"aids/countries.h\"\n")
file(WRITE ${tree}/export/export_test.cc
     "#include <gtest/gtest.h>\n#include \"export/testing/contest_dir.h\"\n")
file(WRITE ${tree}/tests/logger_e2e_test.cc
     "#include \"logger/logger.h\"\n#include \"export/export.h\"\n")

function(run_check out_status out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DLAYERS_FILE=${layers} -P ${check}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

run_check(status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the check refused a tree whose includes all run down:\n${output}")
endif()

# An include up a layer, one across to a sibling program (from a test
# fixture, which belongs to its folder), and one of the contest layer up to
# the operating aids, each on a known line.
file(WRITE ${tree}/console/screen.h "#pragma once\n\n#include \"contest/band_log.h\"\n")
file(WRITE ${tree}/export/testing/contest_dir.h
     "#pragma once\n#include \"console/files.h\"\n  #  include \"logger/logger.h\"  // commit\n")
file(WRITE ${tree}/contest/band_lock.cc "// a comment\n#include \"aids/rig_view.h\"\n")
# Neither an include in a comment nor one of a folder no layer names is
# checked.
file(WRITE ${tree}/console/keyboard.cc "//   #include \"logger/logger.h\"\n#include \"gtest/gtest.h\"\n")

run_check(status output)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with includes that run up:\n${output}")
endif()
foreach(expected
        "console/screen.h:3: includes \"contest/band_log.h\", a header of contest/, a layer above console/"
        "export/testing/contest_dir.h:3: includes \"logger/logger.h\", a header of logger/, a sibling of export/"
        "contest/band_lock.cc:2: includes \"aids/rig_view.h\", a header of aids/, a layer above contest/"
        "3 include(s) against the layer order")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check's report lacks\n  ${expected}\nit said:\n${output}")
  endif()
endforeach()
if(output MATCHES "keyboard.cc")
  message(FATAL_ERROR "the check took a comment or an unlisted folder for an include:\n${output}")
endif()
