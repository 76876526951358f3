#include "template_probe.h"

#include "plugin_wrapper.h"
#include "probe_rules.h"
#include "program.h"

bool ProbeTemplate(PluginWrapper& plugin, int which, TemplatePoint& point) {
    std::string reply = plugin.FindPicE(kProbeLeft, kProbeTop, kProbeRight, kProbeBottom,
                                         TemplatePath(ProgramDirectory(), which), kProbeDelta, kProbeSim, 0);
    return ReadProbeReply(reply, point);
}
