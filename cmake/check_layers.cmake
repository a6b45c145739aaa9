# The layer check: fails, naming the file and the line, when a source file
# includes a header of a layer above its own or of a sibling folder of its
# layer (one program's header in another program).
#
#   cmake -DSOURCE_DIR=<tree> [-DLAYERS_FILE=<file>] -P check_layers.cmake
#
# The layers are read from LAYERS_FILE (the tree's docs/ARCHITECTURE.md),
# between the lines "<!-- layer order -->" and "<!-- end of layer order -->",
# top first: a line that starts with folder names (words ending in "/") is
# one layer, any other line goes on describing the one above. A folder's
# testing/ helpers and its tests belong to the folder: they may use what it
# may use. An include of a folder that no layer names (gtest/) is not
# checked.
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR not given")
endif()
if(NOT DEFINED LAYERS_FILE)
  set(LAYERS_FILE ${SOURCE_DIR}/docs/ARCHITECTURE.md)
endif()

file(READ ${LAYERS_FILE} text)
set(begin_mark "<!-- layer order -->")
set(end_mark "<!-- end of layer order -->")
string(FIND "${text}" "${begin_mark}" begin)
string(FIND "${text}" "${end_mark}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "check_layers: ${LAYERS_FILE} has no layer order between "
                      "\"${begin_mark}\" and \"${end_mark}\"")
endif()
string(LENGTH "${begin_mark}" mark_length)
math(EXPR begin "${begin} + ${mark_length}")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${text}" ${begin} ${length} order)
string(REGEX MATCHALL "[^\n]*\n" order_lines "${order}")

# rank_<folder>: the layer's place from the top, 0 first.
set(folders)
set(rank 0)
foreach(line IN LISTS order_lines)
  string(REGEX MATCH "^[ \t]*([a-z_]+/[ \t]*)+" names "${line}")
  if(names STREQUAL "")
    continue()
  endif()
  string(REGEX MATCHALL "[a-z_]+/" names "${names}")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "/$" "" folder "${name}")
    set(rank_${folder} ${rank})
    list(APPEND folders ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
if(rank LESS 2)
  message(FATAL_ERROR "check_layers: ${LAYERS_FILE} names fewer than two layers")
endif()

# The line number in `content` of the first line that is `line`.
function(line_number out content line)
  string(FIND "${content}" "${line}" at)
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

set(faults 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.cc)
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(include_line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${include_line}")
      string(REGEX MATCH "^[a-z_]+/" used "${header}")
      string(REGEX REPLACE "/$" "" used "${used}")
      if(used STREQUAL "" OR used STREQUAL folder OR NOT DEFINED rank_${used})
        continue()
      endif()
      if(rank_${used} GREATER rank_${folder})
        continue()
      endif()
      if(rank_${used} EQUAL rank_${folder})
        set(why "of ${used}/, a sibling of ${folder}/")
      else()
        set(why "of ${used}/, a layer above ${folder}/")
      endif()
      file(READ ${SOURCE_DIR}/${source} content)
      line_number(n "${content}" "${include_line}")
      message("${source}:${n}: includes \"${header}\", a header ${why}")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "check_layers: ${faults} include(s) against the layer order of "
                      "${LAYERS_FILE}")
endif()
