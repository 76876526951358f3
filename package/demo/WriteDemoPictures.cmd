@echo off
rem The stand-in writes its four pictures, as this computer draws them, into Demo\Bin\Img.
"%~dp0EmulatorStandIn.exe" --write-templates "%~dp0Bin\Img"
if errorlevel 1 (
  echo The stand-in could not write its pictures into "%~dp0Bin\Img".
) else (
  echo Done: "%~dp0Bin\Img" now holds 105601.bmp ... 105604.bmp as this computer draws them.
)
pause
