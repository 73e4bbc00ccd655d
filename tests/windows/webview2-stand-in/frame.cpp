#include "frame.hpp"

namespace stand_in {

// What the program sends to a frame's document is written down; nothing in the frame
// answers.
HRESULT Frame::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler*) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Frame2::ExecuteScript");
  if (script == nullptr) return E_INVALIDARG;
  runtime_.recorder.line("frame-script " + narrow(name_));
  return S_OK;
}

HRESULT Frame::PostWebMessageAsJson(LPCWSTR json) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Frame2::PostWebMessageAsJson");
  if (json == nullptr) return E_INVALIDARG;
  runtime_.recorder.line("frame-reply " + narrow(name_));
  return S_OK;
}

HRESULT Frame::PostWebMessageAsString(LPCWSTR text) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Frame2::PostWebMessageAsString");
  if (text == nullptr) return E_INVALIDARG;
  runtime_.recorder.line("frame-reply " + narrow(name_));
  return S_OK;
}

}  // namespace stand_in
