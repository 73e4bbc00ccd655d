/*
 * Declares the COM objects a program meets when it asks for a web view: an environment makes the
 * controller, the controller makes and owns its view, and the view holds the settings. All of them
 * share one Runtime by reference, which records what the program sets, so it has to outlive every
 * object here. The view keeps the program's event handlers, its resource filters and the
 * navigation under way, and the public calls for the script drive them. A controller also enters
 * itself in the Runtime, so the objects can be reached from that side too.
 */
#pragma once

#include <WebView2.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com_object.hpp"
#include "event_handlers.hpp"
#include "frame.hpp"
#include "runtime.hpp"
#include "web_resources.hpp"

namespace stand_in {

// Holds the switches only as values: a getter returns what was last put, and each put also leaves
// a line in the recorder. Whether a switch changes anything is up to the code that reads it, as
// webMessages() allows for one of them.
class Settings final : public ComObject<ICoreWebView2Settings, IID_ICoreWebView2Settings> {
 public:
  explicit Settings(Runtime& runtime) : runtime_(runtime) {}
// Writes one getter and setter pair over a field, and the # operator turns the name into text for
// the thread check and the record. For example, STAND_IN_SETTING(IsZoomControlEnabled, zoom_)
// makes get_ and put_IsZoomControlEnabled, and putting FALSE stores it in zoom_ and records
// "setting IsZoomControlEnabled=0".
#define STAND_IN_SETTING(name, field)                                                \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override {                       \
    STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Settings::get_" #name);            \
    return give(field, value);                                                       \
  }                                                                                  \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {                        \
    STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Settings::put_" #name);            \
    field = value;                                                                   \
    runtime_.recorder.line(std::string("setting " #name "=") + (value ? "1" : "0")); \
    return S_OK;                                                                     \
  }
  // Each property of ICoreWebView2Settings needs its line here. The interface's methods are pure
  // virtual, so leaving one out makes the class abstract and make<Settings> stops compiling.
  STAND_IN_SETTING(IsScriptEnabled, script_)
  STAND_IN_SETTING(IsWebMessageEnabled, webMessages_)
  STAND_IN_SETTING(AreDefaultScriptDialogsEnabled, dialogs_)
  STAND_IN_SETTING(IsStatusBarEnabled, statusBar_)
  STAND_IN_SETTING(AreDevToolsEnabled, devTools_)
  STAND_IN_SETTING(AreDefaultContextMenusEnabled, menus_)
  STAND_IN_SETTING(AreHostObjectsAllowed, hostObjects_)
  STAND_IN_SETTING(IsZoomControlEnabled, zoom_)
  STAND_IN_SETTING(IsBuiltInErrorPageEnabled, errorPage_)
#undef STAND_IN_SETTING
  bool webMessages() const {
    // BOOL is an int and the setter stores it unchanged, so the test is against FALSE: a program
    // that put 2 has switched messages on just as with 1.
    return webMessages_ != FALSE;
  }

 private:
  Runtime& runtime_;
  // Everything starts switched on, as in the WebView2 runtime, so a program that wants a feature
  // off has to put FALSE and that choice shows up in the record.
  BOOL script_ = TRUE, webMessages_ = TRUE, dialogs_ = TRUE, statusBar_ = TRUE, devTools_ = TRUE,
       menus_ = TRUE, hostObjects_ = TRUE, zoom_ = TRUE, errorPage_ = TRUE;
};

// The web view: it renders nothing; it raises the runtime's events in their documented
// order, asks the program for what its filters cover and records what it answered.
class WebView final : public ComObject<ICoreWebView2_4, IID_ICoreWebView2, IID_ICoreWebView2_2,
                                       IID_ICoreWebView2_3, IID_ICoreWebView2_4> {
 public:
  explicit WebView(Runtime& runtime);
  ~WebView() override;

  // What the script asks for (see script.cpp). A navigation of the main frame goes to
  // the first address; each further one is a redirect of it.
  void beginNavigation(const std::vector<std::wstring>& hops, bool userInitiated);
  // Takes neither address nor id, so what it completes has to come from the state the view keeps
  // between the two calls, and the script has to begin a navigation first.
  void finishNavigation();
  void request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
  void postMessage(const std::wstring& source, const std::wstring& text);
  void newWindow(const std::wstring& uri);
  void download(const std::wstring& uri, const std::wstring& suggested);
  void askPermission(const std::wstring& origin, COREWEBVIEW2_PERMISSION_KIND kind);
  // A child frame of the page: made, navigated, posting a message from its document.
  void createFrame(const std::wstring& name);
  // Child frames are told apart by name alone, so the name has to be the one given to createFrame.
  void navigateFrame(const std::wstring& name, const std::wstring& uri);
  void postFromFrame(const std::wstring& name, const std::wstring& text);
  // The controller was closed: no event reaches the program any more.
  void close();

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  // The caller gets its own copy and frees it with CoTaskMemFree, so a later change of source_
  // leaves text already handed out as it was.
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2::get_Source");
    return coTaskCopy(source_, uri);
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  STAND_IN_UNUSED(NavigateToString, LPCWSTR)
  STAND_IN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler,
                 navigationStarting_)
  STAND_IN_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, contentLoading_)
  STAND_IN_NO_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
  STAND_IN_NO_EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
  STAND_IN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler,
                 navigationCompleted_)
  STAND_IN_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler,
                 frameNavigationStarting_)
  STAND_IN_NO_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  STAND_IN_NO_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  STAND_IN_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler,
                 permissionRequested_)
  STAND_IN_NO_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override;
  STAND_IN_UNUSED(RemoveScriptToExecuteOnDocumentCreated, LPCWSTR)
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler*) override;
  STAND_IN_UNUSED(CapturePreview, COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                  ICoreWebView2CapturePreviewCompletedHandler*)
  STAND_IN_UNUSED(Reload)
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  STAND_IN_UNUSED(PostWebMessageAsString, LPCWSTR)
  STAND_IN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, webMessage_)
  STAND_IN_UNUSED(CallDevToolsProtocolMethod, LPCWSTR, LPCWSTR,
                  ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*)
  STAND_IN_UNUSED(get_BrowserProcessId, UINT32*)
  STAND_IN_UNUSED(get_CanGoBack, BOOL*)
  STAND_IN_UNUSED(get_CanGoForward, BOOL*)
  STAND_IN_UNUSED(GoBack)
  STAND_IN_UNUSED(GoForward)
  STAND_IN_UNUSED(GetDevToolsProtocolEventReceiver, LPCWSTR,
                  ICoreWebView2DevToolsProtocolEventReceiver**)
  STAND_IN_UNUSED(Stop)
  STAND_IN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, newWindow_)
  STAND_IN_NO_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
  STAND_IN_UNUSED(get_DocumentTitle, LPWSTR*)
  STAND_IN_UNUSED(AddHostObjectToScript, LPCWSTR, VARIANT*)
  STAND_IN_UNUSED(RemoveHostObjectFromScript, LPCWSTR)
  STAND_IN_UNUSED(OpenDevToolsWindow)
  STAND_IN_NO_EVENT(ContainsFullScreenElementChanged,
                    ICoreWebView2ContainsFullScreenElementChangedEventHandler)
  STAND_IN_UNUSED(get_ContainsFullScreenElement, BOOL*)
  HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  // The handler list sits beside the filters in interception_, so this reaches into it. Only the
  // handler goes: the filters the program added stay in place.
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override {
    STAND_IN_ON_UI_THREAD(runtime_, "remove_WebResourceRequested");
    return interception_.handlers.remove(token);
  }
  // The text belongs to the caller and may be gone after the call, which is why Filter stores it
  // as a std::wstring and not as the pointer.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  STAND_IN_UNUSED(RemoveWebResourceRequestedFilter, const LPCWSTR,
                  const COREWEBVIEW2_WEB_RESOURCE_CONTEXT)
  STAND_IN_NO_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
  // ICoreWebView2_2
  STAND_IN_NO_EVENT(WebResourceResponseReceived,
                    ICoreWebView2WebResourceResponseReceivedEventHandler)
  STAND_IN_UNUSED(NavigateWithWebResourceRequest, ICoreWebView2WebResourceRequest*)
  STAND_IN_NO_EVENT(DOMContentLoaded, ICoreWebView2DOMContentLoadedEventHandler)
  STAND_IN_UNUSED(get_CookieManager, ICoreWebView2CookieManager**)
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override;
  // ICoreWebView2_3
  STAND_IN_UNUSED(TrySuspend, ICoreWebView2TrySuspendCompletedHandler*)
  STAND_IN_UNUSED(Resume)
  STAND_IN_UNUSED(get_IsSuspended, BOOL*)
  STAND_IN_UNUSED(SetVirtualHostNameToFolderMapping, LPCWSTR, LPCWSTR,
                  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND)
  STAND_IN_UNUSED(ClearVirtualHostNameToFolderMapping, LPCWSTR)
  // ICoreWebView2_4
  STAND_IN_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler, frameCreated_)
  STAND_IN_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, downloadStarting_)
 private:
  // One filter the program added: the address pattern as an owned copy, and the kind of resource
  // it is limited to.
  struct Filter {
    std::wstring uri;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  };
  // What a navigation's requests go out with: the filters and handlers there were when
  // it began.
  struct Interception {
    std::vector<Filter> filters;
    EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> handlers;
  };
  // A navigation that has begun and not yet completed. The id ties its events together, and
  // errorPage remembers between the two steps whether the document turned out to be the runtime's
  // own error page.
  struct Pending {
    std::wstring uri;
    UINT64 id = 0;
    bool errorPage = false;
  };
  // Whether the runtime would load this address at all: its own schemes and the
  // custom ones the program registered.
  bool knownScheme(const std::wstring& uri) const;
  // Works from the interception it is handed and not from interception_, so a request can be
  // judged by the filters its navigation began with even if the program has added more since. An
  // empty optional is a different outcome from an answer whose body is empty.
  std::optional<ReadAnswer> askProgram(const Interception& interception, const std::wstring& uri,
                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
  // The document a navigation to `uri` ends in: the program's answer where a filter
  // covers it, an empty one for about: and the web, else the runtime's error page.
  bool loadsErrorPage(const Interception& interception, const std::wstring& uri);
  // A cancellation the program asked for, unless the runtime ignores it there.
  bool takesCancel(const std::wstring& uri, bool mainFrame);
  // The form that takes the interception explicitly. The reference is good only during the call,
  // so work put off until later needs a copy of its own and must not capture the reference.
  void beginNavigation(const std::vector<std::wstring>& hops, bool userInitiated,
                       const Interception& interception);
  void interceptionAdded(const char* what);
  // The pointer is borrowed and carries no reference of its own: frames_ owns the frame. Growing
  // that vector moves the ComPtrs and not the frames, so such a pointer survives further frames
  // being created.
  Frame* frame(const std::wstring& name);

  Runtime& runtime_;
  ComPtr<Settings> settings_;
  std::wstring source_;
  // At most one main-frame navigation is kept at a time, and setting a new one replaces the one
  // before. Check that it holds a value before reading it.
  std::optional<Pending> pending_;
  UINT64 lastNavigation_ = 0;
  bool scriptStarted_ = false;
  int documentScripts_ = 0;
  bool navigated_ = false;
  // The set the program edits through the filter and handler calls. Navigations are given an
  // Interception as a parameter, which keeps later edits here apart from those already under way.
  Interception interception_;
  // Holds a reference to each frame, so a frame stays alive for the script's later calls even when
  // the program has released the one it was given.
  std::vector<ComPtr<Frame>> frames_;
  // Both lists take the same handler type but are filled by different add_ methods. Keep them
  // apart: a handler the program added for the main frame alone must not be called for child
  // frames.
  EventHandlers<ICoreWebView2NavigationStartingEventHandler> navigationStarting_,
      frameNavigationStarting_;
  EventHandlers<ICoreWebView2ContentLoadingEventHandler> contentLoading_;
  EventHandlers<ICoreWebView2NavigationCompletedEventHandler> navigationCompleted_;
  EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> webMessage_;
  EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> newWindow_;
  EventHandlers<ICoreWebView2DownloadStartingEventHandler> downloadStarting_;
  EventHandlers<ICoreWebView2PermissionRequestedEventHandler> permissionRequested_;
  EventHandlers<ICoreWebView2FrameCreatedEventHandler> frameCreated_;
};

// The program's handle on the view: it owns the WebView, keeps visibility, bounds, zoom and
// background as plain values, and is the object the Runtime points at while it lives.
class Controller final : public ComObject<ICoreWebView2Controller2, IID_ICoreWebView2Controller,
                                          IID_ICoreWebView2Controller2> {
 public:
  // The Runtime gets a bare pointer without a reference, so the entry does not keep the controller
  // alive and the destructor has to take it back. It is set in the body, once view_ exists. With
  // several controllers the one made last is the one entered.
  Controller(Runtime& runtime, HWND parent)
      : runtime_(runtime), parent_(parent), view_(make<WebView>(runtime)) {
    runtime_.controller = this;
  }
  // Clears the entry only when it is still this object's. If controller A is made and then B, the
  // entry points at B; destroying A must leave it alone, or the Runtime would lose a controller
  // that is still alive.
  ~Controller() override {
    if (runtime_.controller == this) runtime_.controller = nullptr;
  }
  // The user zoomed with the runtime's own keys or wheel (the script's "zoom").
  void zoomByUser(double factor);
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    return give(visible_, visible);
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override { return give(bounds_, bounds); }
  // Only stores the rectangle, since nothing is drawn. get_Bounds gives back exactly what was put,
  // with no clipping against the parent window.
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    bounds_ = bounds;
    return S_OK;
  }
  // The factor is a plain ratio: 1.0 is 100 percent and 1.25 is 125 percent.
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override {
    STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Controller::get_ZoomFactor");
    return give(zoom_, zoom);
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override;
  // The token written here is what remove_ZoomFactorChanged needs to find the handler again, so
  // the program has to keep it for as long as it may want to unsubscribe.
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* handler, EventRegistrationToken* token) override {
    STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Controller::add_ZoomFactorChanged");
    return zoomChanged_.add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override {
    return zoomChanged_.remove(token);
  }
  STAND_IN_UNUSED(SetBoundsAndZoomFactor, RECT, double)
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return S_OK; }
  // Subscribing to these events fails with E_NOTIMPL and leaves the token unwritten. A program
  // that starts to depend on focus or accelerator keys therefore learns it when it subscribes, not
  // by waiting for an event that never comes.
  STAND_IN_UNUSED(add_MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler*,
                  EventRegistrationToken*)
  STAND_IN_UNUSED(remove_MoveFocusRequested, EventRegistrationToken)
  STAND_IN_UNUSED(add_GotFocus, ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*)
  STAND_IN_UNUSED(remove_GotFocus, EventRegistrationToken)
  STAND_IN_UNUSED(add_LostFocus, ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*)
  STAND_IN_UNUSED(remove_LostFocus, EventRegistrationToken)
  STAND_IN_UNUSED(add_AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler*,
                  EventRegistrationToken*)
  STAND_IN_UNUSED(remove_AcceleratorKeyPressed, EventRegistrationToken)
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    return give(parent_, parent);
  }
  STAND_IN_UNUSED(put_ParentWindow, HWND)
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() override;
  // By COM's rules the caller receives a reference of its own and releases it. A view can thus
  // outlive its controller while the program still holds it.
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* colour) override {
    return give(background_, colour);
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR colour) override;

 private:
  Runtime& runtime_;
  HWND parent_;
  // Made in the constructor and never empty from then on unless a method resets it. Releasing it
  // frees the view only if nobody else holds a reference.
  ComPtr<WebView> view_;
  BOOL visible_ = FALSE;
  RECT bounds_{};
  double zoom_ = 1.0;
  EventHandlers<ICoreWebView2ZoomFactorChangedEventHandler> zoomChanged_;
  // The fields run alpha, red, green, blue, so this is opaque white. An alpha of 0 would mean a
  // transparent background.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  bool closed_ = false;
};

// Keeps no state besides the Runtime, so the program may hold on to it or ask again without a
// difference in what it can create.
class Environment final : public ComObject<ICoreWebView2Environment, IID_ICoreWebView2Environment> {
 public:
  explicit Environment(Runtime& runtime) : runtime_(runtime) {}
  // The controller arrives through the handler. The HRESULT returned here only tells whether the
  // request was taken, so the program must wait for the handler before it uses a controller.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  // Builds the answer a program gives to a requested resource: it is later passed to put_Response
  // of the event's arguments, which is where the view finds it.
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  STAND_IN_UNUSED(add_NewBrowserVersionAvailable,
                  ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken*)
  STAND_IN_UNUSED(remove_NewBrowserVersionAvailable, EventRegistrationToken)

 private:
  Runtime& runtime_;
};

// The version the stand-in reports, which says plainly what answers.
inline constexpr const wchar_t* kVersion = L"0.0.0.0 stand-in";

}  // namespace stand_in
