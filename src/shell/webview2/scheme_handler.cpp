/*
 * Answers WebView2's resource requests from the embedded assets: the address is reduced to a path,
 * the path resolved to an asset or a failure, and either one made into a response.
 */
#include "shell/webview2/scheme_handler.hpp"

#include <shlwapi.h>

#include <optional>

#include "assets/resolve_asset.hpp"
#include "platform/win32/system_text.hpp"

namespace orvalen::webview2 {

HRESULT answerResourceRequest(Host& host, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return S_OK;
  CoTaskText uri;
  request->get_Uri(uri.put());
  const auto path = applicationRequestPath(win32::narrow(uri.get()), kApplicationOrigin);
  if (!path) return S_OK;  // not ours: the web view goes on as it would
  // This failure stands when the application has no asset table, so answerWebResource still has a
  // result to make a response from.
  Result<ResolvedAsset> asset = Failure{ErrorKind::NotFound, "keine Seite eingebaut"};
  if (host.app.assets != nullptr) {
    asset =
        resolveAsset(*host.app.assets, *path, host.app.config.contentSecurityPolicy, host.nonces);
  }
  const WebResourceAnswer answer = answerWebResource(std::move(asset));
  // SHCreateMemStream copies the bytes, so the response can still read the stream after answer has
  // gone out of scope.
  const auto stream = ComPtr<IStream>::adopt(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(answer.body.data()), static_cast<UINT>(answer.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  const HRESULT hr = host.environment->CreateWebResourceResponse(
      stream.get(), answer.status, win32::widen(answer.reason).c_str(),
      win32::widen(answer.headers).c_str(), response.put());
  if (FAILED(hr)) return hr;
  return args->put_Response(response.get());
}

}  // namespace orvalen::webview2
