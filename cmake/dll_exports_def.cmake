# Writes the .def file a Windows DLL is linked with, so it exports the names
# its public headers declare and nothing else (MinGW's linker would otherwise
# export every global symbol of the library's objects).
#   cmake -DNM=nm -DOBJECTS_FILE=objects.txt -DOUT=lib.def
#         -DHEADERS=NAMESPACE=HEADER;... -P dll_exports_def.cmake
# OBJECTS_FILE lists the library's object files, one a line. NAMESPACE is the
# C++ namespace the header declares its names in ("-" for the global
# namespace). A defined global symbol is exported when its first name inside
# that namespace is an identifier the header declares; data (variables, vtables,
# type information) is marked DATA, so programs import it by address.
cmake_minimum_required(VERSION 3.25)

set(declared)
foreach(pair IN LISTS HEADERS)
  string(REGEX REPLACE "=.*$" "" ns "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" header "${pair}")
  file(STRINGS "${header}" lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" line "${line}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" ids "${line}")
    foreach(id IN LISTS ids)
      list(APPEND declared "${ns} ${id}")
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES declared)

file(STRINGS "${OBJECTS_FILE}" objects)
set(exports)
foreach(object IN LISTS objects)
  execute_process(COMMAND "${NM}" --defined-only --extern-only "${object}"
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  foreach(line IN LISTS symbols)
    if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Z]) ([^ ]+)$")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    # Itanium-mangled: _Z, an optional special prefix (TV vtable, TI/TS type
    # information), N for a nested name, K for a const member, then
    # <length><namespace><length><name>. A plain C name is in the global
    # namespace.
    if(symbol MATCHES "^_Z(T[VIS])?NK?([0-9]+)(.*)$")
      set(rest "${CMAKE_MATCH_3}")
      set(length "${CMAKE_MATCH_2}")
      string(SUBSTRING "${rest}" 0 ${length} ns)
      string(SUBSTRING "${rest}" ${length} -1 rest)
      if(NOT rest MATCHES "^([0-9]+)(.*)$")
        continue()
      endif()
      string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${CMAKE_MATCH_1} id)
    elseif(symbol MATCHES "^_Z([0-9]+)(.*)$")
      set(ns "-")
      string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${CMAKE_MATCH_1} id)
    elseif(symbol MATCHES "^[A-Za-z][A-Za-z0-9_]*$")
      set(ns "-")
      set(id "${symbol}")
    else()
      continue()
    endif()
    if(NOT "${ns} ${id}" IN_LIST declared)
      continue()
    endif()
    if(type MATCHES "[BDR]")
      list(APPEND exports "${symbol} DATA")
    else()
      list(APPEND exports "${symbol}")
    endif()
  endforeach()
endforeach()
if(NOT exports)
  message(FATAL_ERROR "no symbol of the objects is declared in the public headers")
endif()
list(REMOVE_DUPLICATES exports)
list(SORT exports)
list(JOIN exports "\n  " text)
set(text "EXPORTS\n  ${text}\n")
# Rewritten only when it changes, so an unchanged list relinks nothing else.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
