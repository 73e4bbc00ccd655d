/*
 * Implements the COM objects through which a web view and the program exchange a web resource,
 * with their state held in memory. A WebResourceRequest carries the address asked for; a
 * WebResourceResponse carries the reply and parses its header text into a ResponseHeaders object
 * when it is built. readAnswer takes a response apart through its interface and returns plain
 * strings.
 */
#pragma once

#include <WebView2.h>

#include <map>
#include <string>

#include "com_object.hpp"

namespace stand_in {

// A request the web view makes of the program (a GET without body or headers).
class WebResourceRequest final
    : public ComObject<ICoreWebView2WebResourceRequest, IID_ICoreWebView2WebResourceRequest> {
 public:
  explicit WebResourceRequest(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return coTaskCopy(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override {
    uri_ = uri != nullptr ? uri : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    return coTaskCopy(L"GET", method);
  }
  STAND_IN_UNUSED(put_Method, LPCWSTR)
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    return give<IStream*>(nullptr, content);
  }
  STAND_IN_UNUSED(put_Content, IStream*)
  STAND_IN_UNUSED(get_Headers, ICoreWebView2HttpRequestHeaders**)

 private:
  std::wstring uri_;
};

// Response headers as the program hands them over ("Name: value" lines).
class ResponseHeaders final
    : public ComObject<ICoreWebView2HttpResponseHeaders, IID_ICoreWebView2HttpResponseHeaders> {
 public:
  explicit ResponseHeaders(const std::wstring& lines);
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  STAND_IN_UNUSED(GetHeaders, LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**)
  STAND_IN_UNUSED(GetIterator, ICoreWebView2HttpHeadersCollectionIterator**)

 private:
  // Header names compare without regard to case, as HTTP's do.
  std::map<std::wstring, std::wstring> headers_;
};

// Holds the content stream itself, not a copy of its bytes, so the read position is shared with
// whoever else holds the stream.
class WebResourceResponse final
    : public ComObject<ICoreWebView2WebResourceResponse, IID_ICoreWebView2WebResourceResponse> {
 public:
  WebResourceResponse(IStream* content, int status, std::wstring reason,
                      const std::wstring& headers)
      : content_(ComPtr<IStream>::share(content)),
        status_(status),
        reason_(std::move(reason)),
        headers_(as<ICoreWebView2HttpResponseHeaders>(make<ResponseHeaders>(headers))) {}
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    // The temporary copy takes a reference of its own, and release hands that one to the caller,
    // who must give it back; content_ keeps its own.
    return give(ComPtr<IStream>(content_).release(), content);
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override {
    content_ = ComPtr<IStream>::share(content);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override {
    // Callers get the same header object, not a snapshot, so an AppendHeader through it shows in
    // later reads of this response.
    return give(ComPtr<ICoreWebView2HttpResponseHeaders>(headers_).release(), headers);
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override { return give(status_, status); }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override {
    status_ = status;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override {
    return coTaskCopy(reason_, reason);
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override {
    reason_ = reason != nullptr ? reason : L"";
    return S_OK;
  }

 private:
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  ComPtr<ICoreWebView2HttpResponseHeaders> headers_;
};

// What an answer held, read back through the interfaces the program filled in.
struct ReadAnswer {
  int status = 0;
  // contentType and policy are empty when the header is missing, which looks the same as a header
  // with an empty value; body holds the stream's raw bytes.
  std::string contentType, policy, body;
};
// The response must not be null. Reading moves the position of its content stream, and each call
// rewinds it first.
ReadAnswer readAnswer(ICoreWebView2WebResourceResponse* response);

}  // namespace stand_in
