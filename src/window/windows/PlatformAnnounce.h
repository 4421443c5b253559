#pragma once

// clang-format off
#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>
// clang-format on

namespace goalvanta {

// The two UI Automation calls that PlatformAnnounce makes: the window's host
// provider, and the notification raised on it. uiautomationcore.dll's own are
// looked up at run time, so that the game still starts where the notification is
// missing (Windows before 10 version 1709, and Wine); a test puts its own in place.
// The provider is the IRawElementProviderSimple the first call returns, which is
// an IUnknown; kind and processing are the values of the system's enumerations.
struct TUiaNotificationCalls {
    HRESULT(WINAPI* HostProviderFromHwnd)(HWND window, IUnknown** provider) = nullptr;
    HRESULT(WINAPI* RaiseNotificationEvent)
    (IUnknown* provider, int kind, int processing, BSTR text, BSTR activity) = nullptr;
};

// What the game's sentences are: the outcome of the player's action, and a newer
// one replaces one the reader has not spoken yet (only the latest outcome matters).
constexpr int NotificationKindActionCompleted = 2;
constexpr int NotificationProcessingMostRecent = 3;
// The activity the sentences are raised under, for readers that let the user
// choose which activities to hear.
constexpr const wchar_t* NotificationActivity = L"Goalvanta.Outcome";

// The calls the system has; either may be null.
TUiaNotificationCalls SystemUiaNotificationCalls();
// PlatformAnnounce makes `calls` from now on; returns those it made until now.
TUiaNotificationCalls UseUiaNotificationCalls(const TUiaNotificationCalls& calls);

} // namespace goalvanta
