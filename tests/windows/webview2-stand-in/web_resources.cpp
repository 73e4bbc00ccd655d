/*
 * Turns header text into a lookup table and reads a finished response back into plain strings. The
 * constructor cuts the text into lines and passes names and values through AppendHeader, which
 * lowers the name; Contains and GetHeader lower theirs too, so lookups ignore case. readAnswer
 * works through the COM interfaces alone.
 */
#include "web_resources.hpp"

#include <algorithm>
#include <cwctype>

#include "recorder.hpp"

namespace stand_in {
namespace {

std::wstring lowered(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

std::wstring trimmed(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t");
  // Blank text stops here, since substr throws when its start is npos.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::string header(ICoreWebView2HttpResponseHeaders* headers, const wchar_t* name) {
  CoTaskText value;
  if (headers == nullptr || FAILED(headers->GetHeader(name, value.put()))) return {};
  return narrow(value.get());
}

}  // namespace

ResponseHeaders::ResponseHeaders(const std::wstring& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find(L"\r\n", start);
    if (end == std::wstring::npos) end = lines.size();
    const std::wstring line = lines.substr(start, end - start);
    // The first colon splits the line, so "X: a:b" gives the value "a:b"; a line without a colon
    // is skipped.
    if (const auto colon = line.find(L':'); colon != std::wstring::npos) {
      AppendHeader(trimmed(line.substr(0, colon)).c_str(), trimmed(line.substr(colon + 1)).c_str());
    }
    start = end + 2;
  }
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return E_INVALIDARG;
  std::wstring& held = headers_[lowered(name)];
  // Repeated names join into one value: "A: 1" and then "a: 2" leave "1, 2" under "a".
  held = held.empty() ? std::wstring(value) : held + L", " + value;
  return S_OK;
}

HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* value) {
  if (name == nullptr) return E_INVALIDARG;
  return give<BOOL>(headers_.count(lowered(name)) != 0, value);
}

HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  if (name == nullptr) return E_INVALIDARG;
  const auto found = headers_.find(lowered(name));
  if (found == headers_.end()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return coTaskCopy(found->second, value);
}

ReadAnswer readAnswer(ICoreWebView2WebResourceResponse* response) {
  ReadAnswer answer;
  response->get_StatusCode(&answer.status);
  ComPtr<ICoreWebView2HttpResponseHeaders> headers;
  response->get_Headers(headers.put());
  answer.contentType = header(headers.get(), L"Content-Type");
  answer.policy = header(headers.get(), L"Content-Security-Policy");
  ComPtr<IStream> content;
  if (SUCCEEDED(response->get_Content(content.put())) && content) {
    // The stream keeps its own position, perhaps at its end after writing; without the rewind the
    // body could come out empty.
    const LARGE_INTEGER start{};
    content->Seek(start, STREAM_SEEK_SET, nullptr);
    char chunk[65536];
    ULONG read = 0;
    // Read can succeed at the end of the stream, so a count of zero has to end the loop too.
    while (SUCCEEDED(content->Read(chunk, sizeof chunk, &read)) && read > 0) {
      answer.body.append(chunk, read);
    }
  }
  return answer;
}

}  // namespace stand_in
