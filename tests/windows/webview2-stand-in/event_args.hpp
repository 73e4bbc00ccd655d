/*
 * Carries the data of each event from the view to the program's handlers and the handlers'
 * decisions back. The view builds one object, passes it to the handlers and then reads the
 * decision through the plain const methods, which are not part of the COM interface. Handlers of
 * one event share the object, so a later one sees and can overrule what an earlier one put. Text
 * goes out as copies the caller frees, interfaces as references the caller releases.
 */
#pragma once

#include <WebView2.h>

#include <string>

#include "com_object.hpp"

// The arguments of the events the stand-in raises, each holding what the program may
// read and keeping what it decides (cancel, handled, an answer, a file path).
namespace stand_in {

class NavigationStartingArgs final
    : public ComObject<ICoreWebView2NavigationStartingEventArgs,
                       IID_ICoreWebView2NavigationStartingEventArgs> {
 public:
  // A redirect keeps the navigation's id and its user flag and says that it is one
  // (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#add_navigationstarting).
  NavigationStartingArgs(std::wstring uri, bool userInitiated, UINT64 id, bool redirected)
      : uri_(std::move(uri)), userInitiated_(userInitiated), redirected_(redirected), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return coTaskCopy(uri_, uri); }
  // The type is spelled out because the field is a bool and the target a BOOL: left to deduction,
  // give would find two different types for T and not compile. The bool becomes 1 or 0 on the way.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    return give<BOOL>(userInitiated_, value);
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override {
    return give<BOOL>(redirected_, value);
  }
  STAND_IN_UNUSED(get_RequestHeaders, ICoreWebView2HttpRequestHeaders**)
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return give(cancel_, cancel); }
  // The last value wins, so a handler can take back a cancellation by putting FALSE. cancelled()
  // is meaningful only once all the handlers have run.
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancel_ = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return give(id_, id); }
  bool cancelled() const { return cancel_ != FALSE; }

 private:
  std::wstring uri_;
  bool userInitiated_, redirected_;
  UINT64 id_;
  BOOL cancel_ = FALSE;
};

class ContentLoadingArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs,
                                                  IID_ICoreWebView2ContentLoadingEventArgs> {
 public:
  // The id has to be the one the starting event carried, since that is how a program matches the
  // two events.
  ContentLoadingArgs(bool errorPage, UINT64 id) : errorPage_(errorPage), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override {
    return give<BOOL>(errorPage_, value);
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return give(id_, id); }

 private:
  bool errorPage_;
  UINT64 id_;
};

class NavigationCompletedArgs final
    : public ComObject<ICoreWebView2NavigationCompletedEventArgs,
                       IID_ICoreWebView2NavigationCompletedEventArgs> {
 public:
  // Success and status are stored as given and not checked against each other, so the caller has
  // to pass a pair that agrees.
  NavigationCompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id)
      : success_(success), status_(status), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override {
    return give<BOOL>(success_, value);
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    return give(status_, status);
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return give(id_, id); }

 private:
  bool success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  UINT64 id_;
};

// Holds the request for as long as the handlers may look at it, and the answer one of them may
// give.
class WebResourceRequestedArgs final
    : public ComObject<ICoreWebView2WebResourceRequestedEventArgs,
                       IID_ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  WebResourceRequestedArgs(ComPtr<ICoreWebView2WebResourceRequest> request,
                           COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : request_(std::move(request)), context_(context) {}
  // Copying the ComPtr takes an extra reference and release() hands that one to the caller, who
  // must release it. Calling release() on the member itself would give away the object's own
  // reference and leave the member empty.
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    return give(ComPtr<ICoreWebView2WebResourceRequest>(request_).release(), request);
  }
  // Before a handler has put an answer this succeeds with a null pointer, so the caller has to
  // test the pointer and not just the HRESULT.
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
    return give(ComPtr<ICoreWebView2WebResourceResponse>(response_).release(), response);
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // The argument still belongs to the caller, so the object needs a reference of its own to keep
    // the answer alive after the handler returns. An answer put later replaces this one.
    response_ = ComPtr<ICoreWebView2WebResourceResponse>::share(response);
    return S_OK;
  }
  STAND_IN_UNUSED(GetDeferral, ICoreWebView2Deferral**)
  HRESULT STDMETHODCALLTYPE
  get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    return give(context_, context);
  }
  // Null means that no handler answered. The pointer is borrowed, so use it while these arguments
  // are alive or take a reference.
  ICoreWebView2WebResourceResponse* response() const { return response_.get(); }

 private:
  ComPtr<ICoreWebView2WebResourceRequest> request_;
  ComPtr<ICoreWebView2WebResourceResponse> response_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
};

class NewWindowRequestedArgs final
    : public ComObject<ICoreWebView2NewWindowRequestedEventArgs,
                       IID_ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowRequestedArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return coTaskCopy(uri_, uri); }
  // Notes only whether a window was given and keeps no reference to it, which is why get_NewWindow
  // has nothing to return.
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override {
    newWindow_ = window != nullptr;
    return S_OK;
  }
  STAND_IN_UNUSED(get_NewWindow, ICoreWebView2**)
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return give(handled_, handled); }
  // A new window is reported as the user's doing in every case; the script has no say in it.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    return give<BOOL>(TRUE, value);
  }
  STAND_IN_UNUSED(GetDeferral, ICoreWebView2Deferral**)
  STAND_IN_UNUSED(get_WindowFeatures, ICoreWebView2WindowFeatures**)
  bool handled() const { return handled_ != FALSE; }
  // Independent of handled(): a handler may mark the event handled without giving a window, which
  // is how a program blocks the popup.
  bool newWindowGiven() const { return newWindow_; }

 private:
  std::wstring uri_;
  BOOL handled_ = FALSE;
  bool newWindow_ = false;
};

// Stands for a download that never transfers anything: it knows its address, and progress, state
// and control calls return E_NOTIMPL.
class DownloadOperation final
    : public ComObject<ICoreWebView2DownloadOperation, IID_ICoreWebView2DownloadOperation> {
 public:
  explicit DownloadOperation(std::wstring uri) : uri_(std::move(uri)) {}
  STAND_IN_UNUSED(add_BytesReceivedChanged, ICoreWebView2BytesReceivedChangedEventHandler*,
                  EventRegistrationToken*)
  STAND_IN_UNUSED(remove_BytesReceivedChanged, EventRegistrationToken)
  STAND_IN_UNUSED(add_EstimatedEndTimeChanged, ICoreWebView2EstimatedEndTimeChangedEventHandler*,
                  EventRegistrationToken*)
  STAND_IN_UNUSED(remove_EstimatedEndTimeChanged, EventRegistrationToken)
  STAND_IN_UNUSED(add_StateChanged, ICoreWebView2StateChangedEventHandler*, EventRegistrationToken*)
  STAND_IN_UNUSED(remove_StateChanged, EventRegistrationToken)
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return coTaskCopy(uri_, uri); }
  STAND_IN_UNUSED(get_ContentDisposition, LPWSTR*)
  STAND_IN_UNUSED(get_MimeType, LPWSTR*)
  STAND_IN_UNUSED(get_TotalBytesToReceive, INT64*)
  STAND_IN_UNUSED(get_BytesReceived, INT64*)
  STAND_IN_UNUSED(get_EstimatedEndTime, LPWSTR*)
  STAND_IN_UNUSED(get_ResultFilePath, LPWSTR*)
  STAND_IN_UNUSED(get_State, COREWEBVIEW2_DOWNLOAD_STATE*)
  STAND_IN_UNUSED(get_InterruptReason, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON*)
  STAND_IN_UNUSED(Cancel)
  STAND_IN_UNUSED(Pause)
  STAND_IN_UNUSED(Resume)
  STAND_IN_UNUSED(get_CanResume, BOOL*)

 private:
  std::wstring uri_;
};

class DownloadStartingArgs final : public ComObject<ICoreWebView2DownloadStartingEventArgs,
                                                    IID_ICoreWebView2DownloadStartingEventArgs> {
 public:
  // as() passes on the one reference make() created, so the count stays at 1. The path begins as
  // the suggestion and remains so unless a handler puts another.
  DownloadStartingArgs(const std::wstring& uri, std::wstring suggestedPath)
      : operation_(as<ICoreWebView2DownloadOperation>(make<DownloadOperation>(uri))),
        path_(std::move(suggestedPath)) {}
  HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
    return give(ComPtr<ICoreWebView2DownloadOperation>(operation_).release(), operation);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return give(cancel_, cancel); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancel_ = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    return coTaskCopy(path_, path);
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    // A null path becomes an empty one, because building a std::wstring from a null pointer is
    // undefined.
    path_ = path != nullptr ? path : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return give(handled_, handled); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  STAND_IN_UNUSED(GetDeferral, ICoreWebView2Deferral**)
  bool cancelled() const { return cancel_ != FALSE; }
  // The handler's path if it put one, otherwise the suggestion, and it is filled in even when the
  // download was cancelled, so look at cancelled() first. The reference lasts as long as these
  // arguments.
  const std::wstring& path() const { return path_; }

 private:
  ComPtr<ICoreWebView2DownloadOperation> operation_;
  std::wstring path_;
  BOOL cancel_ = FALSE, handled_ = FALSE;
};

// A message the page posted: as text (postMessage of a string), with the address of
// the document that sent it.
class WebMessageArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs,
                                              IID_ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  WebMessageArgs(std::wstring source, std::wstring text)
      : source_(std::move(source)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    return coTaskCopy(source_, source);
  }
  // Only the text form is kept, so a program has to read the message with
  // TryGetWebMessageAsString, which here succeeds for every message.
  STAND_IN_UNUSED(get_WebMessageAsJson, LPWSTR*)
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    return coTaskCopy(text_, text);
  }

 private:
  std::wstring source_, text_;
};

// A frame the page made, as the runtime announces it
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2_4#add_framecreated).
class FrameCreatedArgs final
    : public ComObject<ICoreWebView2FrameCreatedEventArgs, IID_ICoreWebView2FrameCreatedEventArgs> {
 public:
  explicit FrameCreatedArgs(ComPtr<ICoreWebView2Frame> frame) : frame_(std::move(frame)) {}
  // Each call hands out another reference, which the program keeps if it wants to follow the frame
  // after the event is over.
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** frame) override {
    return give(ComPtr<ICoreWebView2Frame>(frame_).release(), frame);
  }

 private:
  ComPtr<ICoreWebView2Frame> frame_;
};

// The network kinds of SDK 1.0.4392 and later
// (https://learn.microsoft.com/microsoft-edge/webview2/release-notes/sdk/1-0-4392-prerelease),
// which the SDK restored here predates: the next two numbers of the enumeration, after
// COREWEBVIEW2_PERMISSION_KIND_PERSISTENT_STORAGE.
inline constexpr int kPermissionLocalNetwork = COREWEBVIEW2_PERMISSION_KIND_PERSISTENT_STORAGE + 1;
// Both constants are plain ints, since the enumeration has no names for them here, and need a
// static_cast to COREWEBVIEW2_PERMISSION_KIND before they can go into PermissionRequestedArgs.
inline constexpr int kPermissionLoopbackNetwork = kPermissionLocalNetwork + 1;

// Content asking for a privileged resource: the origin that asks, the kind, and the
// state the program decides (DEFAULT leaves it to the runtime's own prompt).
class PermissionRequestedArgs final
    : public ComObject<ICoreWebView2PermissionRequestedEventArgs,
                       IID_ICoreWebView2PermissionRequestedEventArgs> {
 public:
  PermissionRequestedArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind)
      : uri_(std::move(uri)), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return coTaskCopy(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override {
    return give(kind_, kind);
  }
  // Always reported as the page's own request, the opposite of what NewWindowRequestedArgs says,
  // so a program cannot count on a user gesture here.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    return give<BOOL>(FALSE, value);
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override {
    return give(state_, state);
  }
  // Stored without a check and the last handler's value wins. If none puts a state it stays
  // DEFAULT, which state() then returns as "not decided".
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override {
    state_ = state;
    return S_OK;
  }
  STAND_IN_UNUSED(GetDeferral, ICoreWebView2Deferral**)
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }

 private:
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

}  // namespace stand_in
