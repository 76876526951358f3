# Test helpers shared by every folder.
if(TM_TESTS)
  if(WIN32)
    # GoogleTest for Windows is built from Debian's sources, no download.
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
endif()

# tm_add_test(name SOURCES ... LIBS ... [INTERNALS folder ...]): one GoogleTest binary,
# its tests discovered and run by ctest (under Wine in the Windows builds). INTERNALS
# names the folders whose own headers (their internal/) the test reads.
function(tm_add_test name)
  cmake_parse_arguments(arg "" "TIMEOUT" "SOURCES;LIBS;INTERNALS" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 60)
  endif()
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The 32-bit build runs under CPU emulation here: process starts and arithmetic are slower.
    math(EXPR arg_TIMEOUT "${arg_TIMEOUT} * 2")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main GTest::gmock)
  foreach(folder IN LISTS arg_INTERNALS)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/${folder}/internal)
  endforeach()
  # Windows tests are listed when ctest runs, inside the display session. They share one
  # desktop (windows found by title, message boxes, the temp folder), so they never run
  # side by side.
  set(lock)
  if(WIN32)
    set(lock RESOURCE_LOCK desktop)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT ${arg_TIMEOUT} ${lock})
endfunction()

# tm_embed_typelib(target idl): widl makes a type library, a C++ header and the GUIDs
# from the IDL; the target gets all three, with the library as its TYPELIB resource 1.
function(tm_embed_typelib target idl)
  get_filename_component(idl ${idl} ABSOLUTE)
  get_filename_component(base ${idl} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${base})
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(bits -m64)
  else()
    set(bits -m32)
  endif()
  add_custom_command(
    OUTPUT ${out}.tlb ${out}.h ${out}_i.c
    COMMAND ${TM_WIDL} ${bits} -I/usr/include/wine/wine/windows -L /usr/lib/x86_64-linux-gnu/wine/x86_64-windows
            -t -T ${out}.tlb -h -H ${out}.h -u -U ${out}_i.c ${idl}
    DEPENDS ${idl}
    COMMENT "widl ${base}.idl")
  file(WRITE ${out}_tlb.rc "1 TYPELIB \"${out}.tlb\"\n")
  set_source_files_properties(${out}_tlb.rc PROPERTIES OBJECT_DEPENDS ${out}.tlb)
  target_sources(${target} PRIVATE ${out}_i.c ${out}.h ${out}_tlb.rc)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# Keeps a copy of core.dll beside `target`, for programs that load it from their own folder.
# The copy follows every rebuild of the DLL, also when `target` itself is not relinked.
function(tm_copy_core_beside target)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/core.dll)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:core> ${copy}
    DEPENDS core)
  add_custom_target(${target}_core_dll DEPENDS ${copy})
  add_dependencies(${target} ${target}_core_dll)
endfunction()
