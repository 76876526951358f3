#include "process_integrity.h"

#include <vector>

#include "scoped.h"

namespace {

std::optional<DWORD> ReadIntegrityLevel(DWORD processId) {
    // The limited right is granted across levels for the same user, where full query is not.
    ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.IsValid()) return std::nullopt;
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return std::nullopt;
    ScopedHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size < sizeof(TOKEN_MANDATORY_LABEL)) return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    if (!IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return std::nullopt;
    return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
}

}  // namespace

std::optional<DWORD> (*ProcessIntegrityLevel)(DWORD processId) = ReadIntegrityLevel;

bool RunsAboveThisProgram(HWND window) {
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId) || processId == 0) return false;
    const std::optional<DWORD> theirs = ProcessIntegrityLevel(processId);
    const std::optional<DWORD> ours = ProcessIntegrityLevel(GetCurrentProcessId());
    return theirs && ours && *theirs > *ours;
}
