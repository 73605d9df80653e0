# The rooms of src/, each a folder and a target of its own, declared from the
# ground up: a room names the rooms it uses, and those must be declared before
# it, below it. Two checks make the build fail when code points up or sideways:
#  - every room library is also linked whole into a program of its own with
#    nothing but the rooms below it, so a call to a room it does not use is an
#    undefined reference there;
#  - every include of every file of a room is checked against the rooms it
#    names (cmake/CheckRoomIncludes.cmake), which catches what no link sees:
#    an upward include of a header that holds only inline code. A header may
#    include only the rooms its room uses PUBLIC, since whoever includes it
#    sees those as well.

set_property(GLOBAL PROPERTY CANTAVO_ROOMS "")
# What most sources of the rooms include (see cantavo_shared_headers). A room
# without sanitizers is compiled with other options and includes no Qt, so it
# parses its own headers.
set(CANTAVO_ROOM_SHARED_HEADERS <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QLoggingCategory> <QObject> <QString>
  <QStringList> <QTimer> <QUrl> <algorithm> <chrono> <functional> <memory> <optional> <string> <string_view> <vector>)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/rooms/room_link_check.cpp CONTENT "int main() { return 0; }\n")

function(_cantavo_room_below room used)
  get_property(declared GLOBAL PROPERTY CANTAVO_ROOMS)
  foreach(below IN LISTS used)
    if(NOT below IN_LIST declared)
      message(FATAL_ERROR "Room ${room} uses ${below}, which is not declared below it")
    endif()
  endforeach()
endfunction()

# Keeps what the include check needs to know of a room: its folder, its files
# and which rooms its headers and its sources may include.
function(_cantavo_room_rules room folder header_rooms source_rooms)
  _cantavo_room_below(${room} "${source_rooms}")
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  set_property(GLOBAL APPEND PROPERTY CANTAVO_ROOMS ${room})
  set_property(GLOBAL PROPERTY CANTAVO_ROOM_${room}_FOLDER ${folder})
  set_property(GLOBAL PROPERTY CANTAVO_ROOM_${room}_FILES ${files})
  set_property(GLOBAL PROPERTY CANTAVO_ROOM_${room}_HEADER_ROOMS ${room} ${header_rooms})
  set_property(GLOBAL PROPERTY CANTAVO_ROOM_${room}_SOURCE_ROOMS ${room} ${source_rooms})
endfunction()

# cantavo_room_library(<room> [FOLDER <folder>] [NO_SANITIZERS]
#                      [PUBLIC <rooms>...] [PRIVATE <rooms>...] [HEADERS_OF <rooms>...])
# The static library cantavo_<room> of every .cpp in the room's folder (src/<room>
# unless FOLDER says otherwise) but a program's main.cpp. PUBLIC rooms are the
# ones its headers include, PRIVATE the ones only its sources do; HEADERS_OF
# rooms are included by its sources for their inline code alone, and not linked.
function(cantavo_room_library room)
  cmake_parse_arguments(ARG "NO_SANITIZERS" "FOLDER" "PUBLIC;PRIVATE;HEADERS_OF" ${ARGN})
  set(folder ${room})
  if(ARG_FOLDER)
    set(folder ${ARG_FOLDER})
  endif()
  set(used ${ARG_PUBLIC} ${ARG_PRIVATE} ${ARG_HEADERS_OF})
  _cantavo_room_rules(${room} ${folder} "${ARG_PUBLIC}" "${used}")
  # Headers too, so that the meta-object compiler sees a class whose
  # implementation file has another name (one per platform).
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(target cantavo_${room})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  foreach(below IN LISTS ARG_PUBLIC)
    target_link_libraries(${target} PUBLIC cantavo_${below})
  endforeach()
  foreach(below IN LISTS ARG_PRIVATE)
    target_link_libraries(${target} PRIVATE cantavo_${below})
  endforeach()
  add_dependencies(${target} cantavo_room_includes)
  if(ARG_NO_SANITIZERS)
    cantavo_target_options(${target} NO_SANITIZERS)
  else()
    cantavo_target_options(${target})
    cantavo_shared_headers(${target} rooms ${CANTAVO_ROOM_SHARED_HEADERS})
  endif()

  # The fuzz build makes only the fuzz targets; the other builds check the links.
  if(CANTAVO_FUZZ)
    return()
  endif()
  set(check cantavo_${room}_links_alone)
  add_executable(${check} ${CMAKE_BINARY_DIR}/rooms/room_link_check.cpp)
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  set_target_properties(${check} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/rooms)
  if(ARG_NO_SANITIZERS)
    cantavo_target_options(${check} NO_SANITIZERS)
  else()
    cantavo_target_options(${check})
  endif()
endfunction()

# cantavo_room_program(<room> <target> [FOLDER <folder>] [ROOMS <rooms>...])
# A room that is a program (made by the caller as <target>), linked with the
# rooms it uses.
function(cantavo_room_program room target)
  cmake_parse_arguments(ARG "" "FOLDER" "ROOMS" ${ARGN})
  set(folder ${room})
  if(ARG_FOLDER)
    set(folder ${ARG_FOLDER})
  endif()
  _cantavo_room_rules(${room} ${folder} "${ARG_ROOMS}" "${ARG_ROOMS}")
  foreach(below IN LISTS ARG_ROOMS)
    target_link_libraries(${target} PRIVATE cantavo_${below})
  endforeach()
  add_dependencies(${target} cantavo_room_includes)
endfunction()

# After the last room: the include check of every file of every room, run
# whenever one of them changes, before any room is compiled.
function(cantavo_room_include_check)
  get_property(rooms GLOBAL PROPERTY CANTAVO_ROOMS)
  set(rules "set(CANTAVO_SOURCE_DIR \"${CMAKE_CURRENT_SOURCE_DIR}\")\nset(CANTAVO_ROOMS \"${rooms}\")\n")
  set(all_files "")
  foreach(room IN LISTS rooms)
    foreach(what FOLDER FILES HEADER_ROOMS SOURCE_ROOMS)
      get_property(value GLOBAL PROPERTY CANTAVO_ROOM_${room}_${what})
      string(APPEND rules "set(CANTAVO_ROOM_${room}_${what} \"${value}\")\n")
    endforeach()
    get_property(files GLOBAL PROPERTY CANTAVO_ROOM_${room}_FILES)
    list(APPEND all_files ${files})
  endforeach()
  set(rules_file ${CMAKE_BINARY_DIR}/rooms/rooms.cmake)
  file(CONFIGURE OUTPUT ${rules_file} CONTENT "${rules}")
  set(stamp ${CMAKE_BINARY_DIR}/rooms/includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOMS=${rules_file} -P ${PROJECT_SOURCE_DIR}/cmake/CheckRoomIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${all_files} ${rules_file} ${PROJECT_SOURCE_DIR}/cmake/CheckRoomIncludes.cmake
    COMMENT "Checking that every include of src/ points down the rooms"
    VERBATIM)
  add_custom_target(cantavo_room_includes DEPENDS ${stamp})
endfunction()
