#pragma once
// The main window's finishing touches, given once while it is being created.
void OnWindowCreated();
