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
# Every test program links sumora_test_support, its only way to the platform's internals.
function(sumora_test_dir name dir)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  target_link_libraries(${name} PRIVATE ${ARGN} sumora_test_support GTest::gtest GTest::gmock Threads::Threads)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} DISCOVERY_TIMEOUT 60)
  sumora_test_environment(${name} ${dir})
endfunction()

# Every discovered test runs headless, finds its data, and never reaches the machine's print
# server: CUPS_SERVER names a socket that is never there, and tests that print start a server of
# their own. The faces the programs remember between starts go to the build's own cache folder,
# not the user's. The environment is set by a file ctest reads after the discovered tests, because a
# list handed to gtest_discover_tests's PROPERTIES reaches set_tests_properties split, and only
# its first entry would be set.
function(sumora_test_environment name dir)
  set(environment
    "SUMORA_DISPLAY=headless"
    "SUMORA_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/${dir}/data"
    "CUPS_SERVER=${CMAKE_BINARY_DIR}/no-print-server/cups.sock"
    "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${file}
    "if(DEFINED ${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT \"${environment}\"\n"
    "    ENVIRONMENT_MODIFICATION \"LPDEST=unset:;PRINTER=unset:\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# The layering is enforced by include paths. A module's headers are linked one by one into a
# folder of the build tree of its own (modules/NAME/platform/DIR/X.h), and a module compiles with
# platform/api, its own folder and the folders of the modules it USES, never the source root: an
# include of another module's header fails to compile unless the module says it uses it. Product
# code sees only platform/api and the product folders; tests and benchmarks reach the internals
# through sumora_test_support.
set(SUMORA_MODULE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/modules)

# sumora_platform_module(NAME DIRS dir... [USES module...] [LIBS library...] [ENTRY]
#                        [DISPLAY_FACTORY function [CHOSEN_BY variable]]):
# the platform module NAME built from the .cpp files of each DIR (folders under platform/), whose
# headers may be included by the modules that name it in USES. LIBS are outside libraries it
# compiles and links against. Its objects join the platform library, except for an ENTRY module,
# which becomes a library of its own (platform_NAME). The object library is module_NAME.
# A display module joins the table of displays as SUMORA_DISPLAY=NAME (or NAME:ARGUMENT), made by
# DISPLAY_FACTORY, a function platform::FACTORY(const std::string& argument, std::string* error)
# of the module; CHOSEN_BY names the environment variable that picks it when SUMORA_DISPLAY is unset.
function(sumora_platform_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ENTRY" "DISPLAY_FACTORY;CHOSEN_BY" "DIRS;USES;LIBS")
  set(staging ${SUMORA_MODULE_INCLUDE_ROOT}/${name})
  # Headers moved or removed since the last run must not stay reachable.
  file(REMOVE_RECURSE ${staging})
  set(sources)
  foreach(dir IN LISTS arg_DIRS)
    set(folder ${SUMORA_PLATFORM_DIR}/${dir})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND sources ${found})
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    file(MAKE_DIRECTORY ${staging}/platform/${dir})
    foreach(header IN LISTS headers)
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${staging}/platform/${dir}/${file} SYMBOLIC)
    endforeach()
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "The platform module ${name} has no sources in ${arg_DIRS}")
  endif()
  set_property(GLOBAL APPEND PROPERTY SUMORA_PLATFORM_MODULES ${name})
  set_property(GLOBAL APPEND PROPERTY SUMORA_PLATFORM_DIRS ${arg_DIRS})
  add_library(module_${name} OBJECT ${sources})
  target_include_directories(module_${name} PRIVATE ${SUMORA_PLATFORM_DIR}/api ${staging})
  foreach(used IN LISTS arg_USES)
    target_include_directories(module_${name} PRIVATE ${SUMORA_MODULE_INCLUDE_ROOT}/${used})
  endforeach()
  target_link_libraries(module_${name} PRIVATE ${arg_LIBS})
  if(arg_DISPLAY_FACTORY)
    set_property(GLOBAL APPEND PROPERTY SUMORA_DISPLAYS "${name}|${arg_DISPLAY_FACTORY}|${arg_CHOSEN_BY}")
  endif()
  if(arg_ENTRY)
    add_library(platform_${name} STATIC $<TARGET_OBJECTS:module_${name}>)
    target_link_libraries(platform_${name} PUBLIC platform)
  else()
    target_sources(platform PRIVATE $<TARGET_OBJECTS:module_${name}>)
    target_link_libraries(platform PUBLIC ${arg_LIBS})
  endif()
endfunction()

# sumora_display_table(MODULE): writes the table of the displays declared so far
# (platform::displayKinds(), in the order declared) and compiles it into MODULE, which includes
# none of them.
function(sumora_display_table module)
  get_property(displays GLOBAL PROPERTY SUMORA_DISPLAYS)
  set(declarations "")
  set(rows "")
  foreach(display IN LISTS displays)
    string(REPLACE "|" ";" fields "${display}")
    list(GET fields 0 name)
    list(GET fields 1 factory)
    list(LENGTH fields count)
    set(chosenBy "nullptr")
    if(count GREATER 2)
      list(GET fields 2 variable)
      if(NOT variable STREQUAL "")
        set(chosenBy "\"${variable}\"")
      endif()
    endif()
    string(APPEND declarations "std::unique_ptr<Display> ${factory}(const std::string& argument, std::string* error);\n")
    string(APPEND rows "      {\"${name}\", ${factory}, ${chosenBy}},\n")
  endforeach()
  set(table ${SUMORA_MODULE_INCLUDE_ROOT}/DisplayTable.cpp)
  file(CONFIGURE OUTPUT ${table} CONTENT "// Written by sumora_display_table (cmake/Sumora.cmake): the displays of this build.
#include \"platform/display/Display.h\"

namespace platform {

${declarations}
const std::vector<DisplayKind>& displayKinds() {
  static const std::vector<DisplayKind> kinds = {
${rows}  };
  return kinds;
}

}  // namespace platform
")
  target_sources(module_${module} PRIVATE ${table})
endfunction()

# sumora_product_library(NAME SOURCES...): a library of product code (calculator, framework,
# installer). It includes the product folders ("calculator/shell/Bar.h") and platform/api, and
# nothing of the platform's internals.
function(sumora_product_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${SUMORA_MODULE_INCLUDE_ROOT}/product)
  target_link_libraries(${name} PUBLIC platform)
endfunction()
foreach(folder calculator framework installer)
  file(MAKE_DIRECTORY ${SUMORA_MODULE_INCLUDE_ROOT}/product)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${SUMORA_MODULE_INCLUDE_ROOT}/product/${folder} SYMBOLIC)
endforeach()
