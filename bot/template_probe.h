#pragma once
#include "probe_reply.h"

class PluginWrapper;

// Asks the component once whether template 1..4 (Bin\Img\10560N.bmp under the program's
// directory) is on the emulator's screen, filling the point from its reply.
bool ProbeTemplate(PluginWrapper& plugin, int which, TemplatePoint& point);
