# Release ZIP laid out as the program expects: TarnholdMoney.exe at the top,
# Bin\core.dll and Bin\Img\ beside it.
install(DIRECTORY DESTINATION Bin/Img)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME TarnholdMoney-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
