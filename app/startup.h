#pragma once
// The program's start-up, up to a shown main window: toolkit, globals, exit callback,
// module initialisers, main window. False when the window could not be loaded.
bool StartProgram();
