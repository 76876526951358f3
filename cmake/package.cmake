# Release ZIP, laid out as the program expects and explained by the guides inside it:
#   TarnholdMoney.exe, TemplateCutter.exe, 使用说明.txt, README.txt
#   Bin\core.dll, Bin\Img\ (empty: the user cuts the four templates)
#   Demo\ a run folder of its own: the emulator stand-in, its four pictures in Bin\Img, a
#         copy of the program, the cutter and the component, and a short note.
# The text files get Windows line ends; the guides carry the project's version.
set(package_text ${CMAKE_BINARY_DIR}/package-text)
foreach(file 使用说明.txt README.txt demo/演示说明.txt demo/WriteDemoPictures.cmd)
  configure_file(${PROJECT_SOURCE_DIR}/package/${file} ${package_text}/${file} @ONLY NEWLINE_STYLE CRLF)
endforeach()

install(DIRECTORY DESTINATION Bin/Img)
install(FILES ${package_text}/使用说明.txt ${package_text}/README.txt DESTINATION .)

install(TARGETS EmulatorStandIn TarnholdMoney TemplateCutter RUNTIME DESTINATION Demo)
install(TARGETS core RUNTIME DESTINATION Demo/Bin)
install(FILES ${package_text}/demo/演示说明.txt ${package_text}/demo/WriteDemoPictures.cmd DESTINATION Demo)
# The stand-in's pictures come from the stand-in itself, written before packaging by
# tools/demo-pictures (the i686 build cannot run on the build machine; ./x does it).
set(TM_DEMO_PICTURES ${CMAKE_BINARY_DIR}/demo-pictures)
install(CODE "
  foreach(n 1 2 3 4)
    if(NOT EXISTS \"${TM_DEMO_PICTURES}/10560\${n}.bmp\")
      message(FATAL_ERROR \"${TM_DEMO_PICTURES}/10560\${n}.bmp is missing: run tools/demo-pictures first (./x package does)\")
    endif()
  endforeach()")
install(DIRECTORY ${TM_DEMO_PICTURES}/ DESTINATION Demo/Bin/Img FILES_MATCHING PATTERN "10560?.bmp")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME TarnholdMoney-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
