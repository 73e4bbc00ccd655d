// The Windows implementation of the shell interface.
#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwctype>

#include "opener/pdf_page_arguments.hpp"
#include "platform/child_process.hpp"

#include "platform/win32/system_text.hpp"
#include "shell/webview2/application_control.hpp"
#include "shell/webview2/web_view_host.hpp"
#include "shell/window_shell.hpp"

namespace orvalen {

std::unique_ptr<WindowShell> makeWindowShell(const ServiceRegistry& services,
                                             const ShellOptions& options) {
  // The window function is a template argument, so the shell's run calls runWebViewWindow with the
  // very control object that its exit and restart use. Both halves therefore act on the same
  // state.
  return std::make_unique<
      PlatformWindowShell<webview2::Win32ApplicationControl, &webview2::runWebViewWindow>>(services,
                                                                                           options);
}

Status openWithDesktop(const std::string& address) {
  // ShellExecuteW takes UTF-16, so the address is widened first; the failure text keeps the
  // original spelling.
  const std::wstring wide = win32::widen(address);
  // Values above 32 mean success; the others are the old error codes of WinExec.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return success();
  return Failure{ErrorKind::Unavailable,
                 "cannot open " + address + ": " + win32::systemMessage(GetLastError())};
}

namespace {

// Only the last extension counts, in any case: "Plan.PDF" passes, "plan.pdf.zip" does not.
bool isPdf(const std::filesystem::path& file) {
  std::wstring extension = file.extension().wstring();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return extension == L".pdf";
}

// The desktop's PDF program started at the page, when it is one that takes a page.
bool openPdfAtPage(const std::filesystem::path& file, std::uint64_t page) {
  std::wstring program(32768, L'\0');
  // The size goes in as the buffer's length in characters. With ASSOCF_NOTRUNCATE a path that does
  // not fit fails the query instead of coming back cut short.
  DWORD size = static_cast<DWORD>(program.size());
  if (FAILED(AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".pdf", L"open",
                               program.data(), &size))) {
    return false;
  }
  // The buffer still has its full 32768 characters here. Cutting it at the first null keeps the
  // padding out of the converted text; the URL below needs the same.
  program.resize(wcslen(program.c_str()));
  std::wstring url(32768, L'\0');
  DWORD urlSize = static_cast<DWORD>(url.size());
  if (FAILED(UrlCreateFromPathW(file.wstring().c_str(), url.data(), &urlSize, 0))) return false;
  url.resize(wcslen(url.c_str()));
  const std::string programText = win32::narrow(program);
  const auto arguments =
      pdfPageArguments(programText, win32::narrow(file.wstring()), win32::narrow(url), page);
  // No arguments means that the program gets no page, so nothing is started. That and a failed
  // start both answer false, which leaves the caller free to open the file another way.
  return arguments && ChildProcess::spawn(programText, *arguments).ok();
}

}  // namespace

Status openFileWithDesktop(const std::filesystem::path& file, std::optional<std::uint64_t> page) {
  // Without a page, for another type of file, or when the start at the page fails, control falls
  // through to the plain open below, which drops the page.
  if (page && isPdf(file) && openPdfAtPage(file, *page)) return success();
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", file.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return success();
  return Failure{ErrorKind::Unavailable, win32::systemMessage(GetLastError())};
}

}  // namespace orvalen
