# cmake -DCHECK=<CheckRoomIncludes.cmake> -DWORK=<empty folder> -P room_includes_test.cmake
# The include check on a small tree of four rooms, from the ground up:
#   low        (src/low)
#   low_inner  (src/low/inner)  uses low PUBLIC
#   mid        (src/mid)        uses low PUBLIC, low_inner PRIVATE
#   high       (src/high)       uses mid PUBLIC
# Each case adds one file and says which refusals the check must print.
cmake_minimum_required(VERSION 3.25)

set(src ${WORK}/src)
set(rules ${WORK}/rooms.cmake)
set(failed 0)

function(check_tree name files expected_refusals)
  file(REMOVE_RECURSE ${src})
  foreach(folder low low/inner mid high)
    file(MAKE_DIRECTORY ${src}/${folder})
  endforeach()
  file(WRITE ${src}/low/Low.h "#pragma once\n")
  file(WRITE ${src}/low/inner/Inner.h "#pragma once\n#include \"low/Low.h\"\n")
  file(WRITE ${src}/mid/Mid.h "#pragma once\n#include \"low/Low.h\"\n#include \"Beside.h\"\n")
  file(WRITE ${src}/mid/Mid.cpp "#include \"mid/Mid.h\"\n#include \"low/inner/Inner.h\"\n#include <QString>\n")
  file(WRITE ${src}/high/High.cpp "#include \"mid/Mid.h\"\n")
  set(pending ${files})
  while(pending)
    list(POP_FRONT pending path text)
    file(WRITE ${src}/${path} "${text}")
  endwhile()
  set(room_files "")
  foreach(folder low low/inner mid high)
    file(GLOB found ${src}/${folder}/*.h ${src}/${folder}/*.cpp)
    string(REPLACE "/" "_" room ${folder})
    set(files_${room} ${found})
  endforeach()
  file(WRITE ${rules} "set(CANTAVO_SOURCE_DIR \"${src}\")
set(CANTAVO_ROOMS \"low;low_inner;mid;high\")
set(CANTAVO_ROOM_low_FOLDER low)
set(CANTAVO_ROOM_low_FILES \"${files_low}\")
set(CANTAVO_ROOM_low_HEADER_ROOMS low)
set(CANTAVO_ROOM_low_SOURCE_ROOMS low)
set(CANTAVO_ROOM_low_inner_FOLDER low/inner)
set(CANTAVO_ROOM_low_inner_FILES \"${files_low_inner}\")
set(CANTAVO_ROOM_low_inner_HEADER_ROOMS \"low_inner;low\")
set(CANTAVO_ROOM_low_inner_SOURCE_ROOMS \"low_inner;low\")
set(CANTAVO_ROOM_mid_FOLDER mid)
set(CANTAVO_ROOM_mid_FILES \"${files_mid}\")
set(CANTAVO_ROOM_mid_HEADER_ROOMS \"mid;low\")
set(CANTAVO_ROOM_mid_SOURCE_ROOMS \"mid;low;low_inner\")
set(CANTAVO_ROOM_high_FOLDER high)
set(CANTAVO_ROOM_high_FILES \"${files_high}\")
set(CANTAVO_ROOM_high_HEADER_ROOMS \"high;mid\")
set(CANTAVO_ROOM_high_SOURCE_ROOMS \"high;mid\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOMS=${rules} -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE output)
  string(REGEX MATCHALL "[^\n]+" lines "${output}")
  set(refusals ${lines})
  list(FILTER refusals INCLUDE REGEX "^src/.*\" is ")
  set(passed FALSE)
  if(result EQUAL 0)
    set(passed TRUE)
  endif()
  set(sound FALSE)
  if("${expected_refusals}" STREQUAL "")
    set(sound TRUE)
  endif()
  if(NOT "${refusals}" STREQUAL "${expected_refusals}" OR NOT passed STREQUAL sound)
    message(SEND_ERROR "${name}: expected [${expected_refusals}], got exit ${result} and:\n${output}")
    set(failed 1 PARENT_SCOPE)
  endif()
endfunction()

check_tree("a tree whose includes all point down" "" "")
check_tree("an upward include from a source"
  "low/Up.cpp;#include \"mid/Mid.h\"\n"
  "src/low/Up.cpp: \"mid/Mid.h\" is of room mid, and the sources of low may include only low")
check_tree("a header including what its room uses only privately"
  "mid/Open.h;#include \"low/inner/Inner.h\"\n"
  "src/mid/Open.h: \"low/inner/Inner.h\" is of room low_inner, and the headers of mid may include only mid, low")
check_tree("the inner folder is a room of its own, not part of the one around it"
  "low/Outer.cpp;#include \"low/inner/Inner.h\"\n"
  "src/low/Outer.cpp: \"low/inner/Inner.h\" is of room low_inner, and the sources of low may include only low")
check_tree("a room skipped on the way down"
  "high/Skip.cpp;  #  include \"low/Low.h\" // spaced\n"
  "src/high/Skip.cpp: \"low/Low.h\" is of room low, and the sources of high may include only high, mid")
check_tree("a folder that is no room"
  "loose/Loose.h;#pragma once\n;high/Loose.cpp;#include \"loose/Loose.h\"\n"
  "src/high/Loose.cpp: \"loose/Loose.h\" is in no room")

if(failed)
  message(FATAL_ERROR "The include check let a case through or refused a sound one")
endif()
