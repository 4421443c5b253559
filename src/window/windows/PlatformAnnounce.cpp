/*
 * Raises a UI Automation notification on the window so that a screen reader speaks a sentence. The
 * two system calls are looked up once from uiautomationcore.dll and cached. CurrentCalls holds the
 * pair PlatformAnnounce actually makes, which starts as the system's and can be swapped with
 * UseUiaNotificationCalls. PlatformAnnounce returns false when either call is missing, when no
 * provider comes back, or when raising fails.
 */
#include "window/windows/PlatformAnnounce.h"

#include "window/Announcer.h"

namespace goalvanta {

namespace {

TUiaNotificationCalls& CurrentCalls() {
    // Seeded from the system's pair on first use; a later UseUiaNotificationCalls replaces it for
    // every following announcement.
    static TUiaNotificationCalls calls = SystemUiaNotificationCalls();
    return calls;
}

} // namespace

TUiaNotificationCalls SystemUiaNotificationCalls() {
    // The lambda runs once, so the library is loaded and searched on the first call only; either
    // pointer stays null if its export is absent.
    static const TUiaNotificationCalls calls = [] {
        TUiaNotificationCalls found;
        // Loaded once for the process's life: a module handle the game never frees.
        if (HMODULE uia = ::LoadLibraryW(L"uiautomationcore.dll")) {
            found.HostProviderFromHwnd = reinterpret_cast<decltype(found.HostProviderFromHwnd)>(
                reinterpret_cast<void*>(::GetProcAddress(uia, "UiaHostProviderFromHwnd")));
            found.RaiseNotificationEvent = reinterpret_cast<decltype(found.RaiseNotificationEvent)>(
                reinterpret_cast<void*>(::GetProcAddress(uia, "UiaRaiseNotificationEvent")));
        }
        return found;
    }();
    return calls;
}

TUiaNotificationCalls UseUiaNotificationCalls(const TUiaNotificationCalls& calls) {
    const TUiaNotificationCalls before = CurrentCalls();
    CurrentCalls() = calls;
    return before;
}

// Readers take the notification for the foreground window: it is raised on the
// window's own host provider.
bool PlatformAnnounce(QWidget& window, const QString& text) {
    const TUiaNotificationCalls& uia = CurrentCalls();
    if (uia.HostProviderFromHwnd == nullptr || uia.RaiseNotificationEvent == nullptr)
        return false;
    IUnknown* provider = nullptr;
    // A success code with a null provider is treated as failure too, since there would be nothing
    // to raise the event on.
    if (FAILED(uia.HostProviderFromHwnd(reinterpret_cast<HWND>(window.winId()), &provider)) ||
        provider == nullptr)
        return false;
    // The explicit length copies exactly the QString's UTF-16 units into the BSTR.
    BSTR spoken = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()),
                                      static_cast<UINT>(text.size()));
    BSTR activity = ::SysAllocString(NotificationActivity);
    // A failed allocation becomes E_OUTOFMEMORY, so the call is skipped and false is returned.
    const HRESULT raised =
        spoken != nullptr && activity != nullptr
            ? uia.RaiseNotificationEvent(provider, NotificationKindActionCompleted,
                                         NotificationProcessingMostRecent, spoken, activity)
            : E_OUTOFMEMORY;
    ::SysFreeString(activity);
    ::SysFreeString(spoken);
    // Releases the reference the host-provider call handed out, on every path that got one.
    provider->Release();
    return SUCCEEDED(raised);
}

} // namespace goalvanta
