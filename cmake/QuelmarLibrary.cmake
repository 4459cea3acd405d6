# quelmar_library(name [OBJECT] deps...): a library made of every source under its folder, linked
# to the libraries below it that it uses. A static archive by default; OBJECT keeps every object
# file in whatever links it (actor classes that register themselves must not be dropped).
function(quelmar_library name)
  set(kind STATIC)
  set(deps ${ARGN})
  if(deps AND "${ARGV1}" STREQUAL "OBJECT")
    set(kind OBJECT)
    list(REMOVE_AT deps 0)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A library whose code is still to come links as an empty archive.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} ${kind} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads ${deps})
endfunction()
