#include "program_settings.h"

#include <windows.h>
#include <shellapi.h>

#include "program.h"
#include "settings_file.h"
#include "text.h"

namespace {

RunSettings Settings;
NotifySettings Notify;

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; arguments && i < count; ++i) result.push_back(Narrow(arguments[i]));
    LocalFree(arguments);
    return result;
}

}  // namespace

const RunSettings& ProgramSettings() { return Settings; }

const NotifySettings& ProgramNotifySettings() { return Notify; }

std::vector<std::string> LoadProgramSettings() {
    std::vector<std::string> notes;
    NotifyFileValues notify;
    const SettingsFileValues file = ReadSettingsFile(Widen(ProgramDirectory()) + L"\\TarnholdMoney.ini", notes, &notify);
    Settings = ResolveRunSettings(file, CommandLineArguments(), notes);
    Notify = ResolveNotifySettings(notify, notes);
    return notes;
}
