// A browser is running when its program is among the running processes, found
// by name in one snapshot of them.
#include "platform/browsers.hpp"
#include "platform/windows_files.hpp"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <array>

namespace sovex::platform::browsers {
namespace {

using windows_files::Handle;
using windows_files::last_error_text;

// Chromium's own builds for Windows run as chrome.exe too.
const wchar_t* program_of(Browser browser)
{
    switch (browser) {
    case Browser::chrome: return L"chrome.exe";
    case Browser::edge: return L"msedge.exe";
    case Browser::brave: return L"brave.exe";
    case Browser::opera: return L"opera.exe";
    case Browser::firefox: return L"firefox.exe";
    case Browser::chromium: return L"chrome.exe";
    }
    return L"";
}

bool same_name(const wchar_t* a, const wchar_t* b)
{
    return ::CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<Browser> running(const std::vector<BrowserProfile>& profiles)
{
    std::vector<Browser> wanted;
    for (const BrowserProfile& profile : profiles) {
        if (std::find(wanted.begin(), wanted.end(), profile.browser) == wanted.end())
            wanted.push_back(profile.browser);
    }
    std::vector<Browser> found;
    if (wanted.empty())
        return found;
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        throw PlatformError(last_error_text("CreateToolhelp32Snapshot"));
    PROCESSENTRY32W process {};
    process.dwSize = sizeof process;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &process); more;
         more = ::Process32NextW(snapshot.get(), &process)) {
        for (const Browser browser : wanted) {
            if (same_name(process.szExeFile, program_of(browser))
                && std::find(found.begin(), found.end(), browser) == found.end())
                found.push_back(browser);
        }
    }
    return found;
}

}  // namespace sovex::platform::browsers
