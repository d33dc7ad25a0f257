# Helpers shared by the folders of the tree. Sources are collected per folder so that adding a
# file to a subsystem needs no edit of a build file.

# sumora_sources(VAR DIR...): the .cpp files directly inside each DIR (not its tests/).
function(sumora_sources var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# sumora_test_dir(NAME DIR LIBS...): one GoogleTest program NAME from DIR/*.cpp, when DIR has any.
function(sumora_test_dir name dir)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock Threads::Threads)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
    PROPERTIES ENVIRONMENT "SUMORA_DISPLAY=headless;SUMORA_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/${dir}/data"
    DISCOVERY_TIMEOUT 60)
endfunction()
