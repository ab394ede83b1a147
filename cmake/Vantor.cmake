# The moc step of a target runs again when its globbed file list changes: a header with
# Q_OBJECT that arrives with a merge is not among the step's recorded dependencies, and the
# link would fail for its missing meta-object code. The configure run that the new list
# sets off removes the step's stamp, so the build that follows runs it.
function(vantor_autogen_follows_sources target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE ${list_file} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# One library target per subsystem folder: every .cpp in the folder belongs to it,
# so adding a unit needs no edit here.
function(vantor_subsystem name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  vantor_autogen_follows_sources(${name} "${sources}")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# One test executable per tests/<subsystem> folder, linked with that subsystem.
function(vantor_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  set(exe test_${folder})
  add_executable(${exe} ${sources})
  vantor_autogen_follows_sources(${exe} "${sources}")
  target_link_libraries(${exe} PRIVATE testsupport ${ARG_LINK})
  target_compile_definitions(${exe} PRIVATE
    VANTOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VANTOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 300)
endfunction()
