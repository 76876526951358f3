#include "template_probe.h"

#include "plugin_wrapper.h"
#include "program.h"

bool ProbeTemplate(PluginWrapper& plugin, int which, TemplatePoint& point) {
    std::string reply = plugin.FindPicE(0, 0, 1600, 900, TemplatePath(ProgramDirectory(), which), "203040", 0.8, 0);
    return ReadProbeReply(reply, point);
}
