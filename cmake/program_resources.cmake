# tm_add_program_resources(target description): the application icon (res/icon.rc) and a
# version resource made from res/version.rc.in with the project's version, the file's
# name and the description Explorer shows for it.
function(tm_add_program_resources target description)
  set(TM_FILE_NAME ${target})
  set(TM_FILE_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/res/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc} ${PROJECT_SOURCE_DIR}/res/icon.rc)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/res/icon.rc APPEND PROPERTY OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/res/app.ico)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/res)
endfunction()
