/*
 * Holds one frame's state and the handler lists that the program fills through COM calls. Four of
 * the lists and the source address are public, so that other code can raise the events and set the
 * address, while the name is fixed at construction. The COM methods with a body or a handler list
 * first check the calling thread through the shared runtime and, on a wrong one, return before
 * they touch the frame's state.
 */
#pragma once

#include <WebView2.h>

#include <string>

#include "com_object.hpp"
#include "event_handlers.hpp"
#include "runtime.hpp"

namespace stand_in {

// A child frame of the page: its name, its document's address and the events the
// runtime raises on it. The web view drives its navigations (browser.cpp); what the
// program may ask of it directly is here
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2frame2).
class Frame final
    : public ComObject<ICoreWebView2Frame2, IID_ICoreWebView2Frame, IID_ICoreWebView2Frame2> {
 public:
  Frame(Runtime& runtime, std::wstring name) : runtime_(runtime), name_(std::move(name)) {}

  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) override {
    STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Frame::get_Name");
    return coTaskCopy(name_, name);
  }
  STAND_IN_NO_EVENT(NameChanged, ICoreWebView2FrameNameChangedEventHandler)
  STAND_IN_UNUSED(AddHostObjectToScriptWithOrigins, LPCWSTR, VARIANT*, UINT32, LPCWSTR*)
  STAND_IN_UNUSED(RemoveHostObjectFromScript, LPCWSTR)
  STAND_IN_EVENT(Destroyed, ICoreWebView2FrameDestroyedEventHandler, destroyed_)
  HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* destroyed) override {
    STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Frame::IsDestroyed");
    // The answer is FALSE at all times; no state of the frame is consulted.
    return give<BOOL>(FALSE, destroyed);
  }
  STAND_IN_EVENT(NavigationStarting, ICoreWebView2FrameNavigationStartingEventHandler,
                 navigationStarting)
  STAND_IN_EVENT(ContentLoading, ICoreWebView2FrameContentLoadingEventHandler, contentLoading)
  STAND_IN_EVENT(NavigationCompleted, ICoreWebView2FrameNavigationCompletedEventHandler,
                 navigationCompleted)
  STAND_IN_NO_EVENT(DOMContentLoaded, ICoreWebView2FrameDOMContentLoadedEventHandler)
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler*) override;
  // Both post methods log the same "frame-reply" line with the frame's name, without the text or
  // whether it was JSON; a null text gets E_INVALIDARG and no line.
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  STAND_IN_EVENT(WebMessageReceived, ICoreWebView2FrameWebMessageReceivedEventHandler, webMessage)

  const std::wstring& name() const { return name_; }
  std::wstring source;
  EventHandlers<ICoreWebView2FrameNavigationStartingEventHandler> navigationStarting;
  EventHandlers<ICoreWebView2FrameContentLoadingEventHandler> contentLoading;
  EventHandlers<ICoreWebView2FrameNavigationCompletedEventHandler> navigationCompleted;
  EventHandlers<ICoreWebView2FrameWebMessageReceivedEventHandler> webMessage;

 private:
  // Held by reference, so the runtime has to outlive the frame.
  Runtime& runtime_;
  std::wstring name_;
  EventHandlers<ICoreWebView2FrameDestroyedEventHandler> destroyed_;
};

}  // namespace stand_in
