#include "window_dressing.h"

#include "main_window.h"

void OnWindowCreated() {
}
