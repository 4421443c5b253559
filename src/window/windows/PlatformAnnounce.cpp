#include "window/Announcer.h"

#include <oleauto.h>
#include <unknwn.h>
#include <windows.h>

namespace goalvanta {

namespace {

// UI Automation's notification (Windows 10 1709 and later), looked up at run time so
// that the game still starts where it is missing. The provider is the window's own
// host provider: readers take the notification for the foreground window.
using THostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using TRaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int kind, int processing, BSTR text,
                                                 BSTR activity);
constexpr int NotificationKindActionCompleted = 2;
// A newer sentence replaces one not yet spoken: only the latest outcome matters.
constexpr int NotificationProcessingMostRecent = 3;

struct TUiaCalls {
    THostProviderFromHwnd HostProviderFromHwnd = nullptr;
    TRaiseNotificationEvent RaiseNotificationEvent = nullptr;
};

const TUiaCalls& UiaCalls() {
    static const TUiaCalls calls = [] {
        TUiaCalls found;
        if (HMODULE uia = ::LoadLibraryW(L"uiautomationcore.dll")) {
            found.HostProviderFromHwnd = reinterpret_cast<THostProviderFromHwnd>(
                reinterpret_cast<void*>(::GetProcAddress(uia, "UiaHostProviderFromHwnd")));
            found.RaiseNotificationEvent = reinterpret_cast<TRaiseNotificationEvent>(
                reinterpret_cast<void*>(::GetProcAddress(uia, "UiaRaiseNotificationEvent")));
        }
        return found;
    }();
    return calls;
}

} // namespace

bool PlatformAnnounce(QWidget& window, const QString& text) {
    const TUiaCalls& uia = UiaCalls();
    if (uia.HostProviderFromHwnd == nullptr || uia.RaiseNotificationEvent == nullptr)
        return false;
    IUnknown* provider = nullptr;
    if (FAILED(uia.HostProviderFromHwnd(reinterpret_cast<HWND>(window.winId()), &provider)) ||
        provider == nullptr)
        return false;
    BSTR spoken = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()),
                                      static_cast<UINT>(text.size()));
    BSTR activity = ::SysAllocString(L"Goalvanta.Outcome");
    const HRESULT raised =
        uia.RaiseNotificationEvent(provider, NotificationKindActionCompleted,
                                   NotificationProcessingMostRecent, spoken, activity);
    ::SysFreeString(activity);
    ::SysFreeString(spoken);
    provider->Release();
    return SUCCEEDED(raised);
}

} // namespace goalvanta
