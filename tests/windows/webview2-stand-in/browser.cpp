/*
 * Acts as the WebView2 environment, controller and web view for a program under test, without a
 * browser behind them. COM calls from the program are written to the recorder, and completion
 * handlers are answered through tasks posted to the dispatcher. A navigation runs in two steps
 * that share `pending_`: the first raises NavigationStarting for each hop and asks the program's
 * interception for the document, the second raises ContentLoading and NavigationCompleted.
 * Page-side happenings such as messages, new windows, downloads and user zoom are raised as events
 * straight away, and the log line shows what the handlers decided. The runtime object holds the
 * state shared by all of them: recorder, dispatcher, registered schemes and the current view.
 */
#include "browser.hpp"

#include <cwctype>

#include "event_args.hpp"
#include "script.hpp"

namespace stand_in {
namespace {

std::wstring schemeOf(const std::wstring& uri) {
  const auto colon = uri.find(L':');
  if (colon == std::wstring::npos) return {};
  std::wstring scheme = uri.substr(0, colon);
  for (wchar_t& c : scheme) c = static_cast<wchar_t>(std::towlower(c));
  return scheme;
}

// The filters' wildcard: "*" stands for any run of characters, "?" for one, and a
// backslash makes either stand for itself
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#addwebresourcerequestedfilter).
bool matches(const wchar_t* pattern, const wchar_t* text) {
  if (*pattern == L'\0') return *text == L'\0';
  // The star either stands for nothing, or swallows one character and stays in force for the rest.
  // With "a*c" on "abbc" it swallows both b's and then matches c. The check for the end of the
  // text is what stops the second branch.
  if (*pattern == L'*')
    return matches(pattern + 1, text) || (*text != L'\0' && matches(pattern, text + 1));
  if (*pattern == L'?') return *text != L'\0' && matches(pattern + 1, text + 1);
  // Steps over the backslash, so that the comparison below takes the star or question mark
  // literally. A backslash before any other character is kept and compared as itself.
  if (*pattern == L'\\' && (pattern[1] == L'*' || pattern[1] == L'?')) ++pattern;
  // At the end of the text its terminator differs from the pattern's character, so the comparison
  // fails before `text + 1` could point past the end. Letter case counts here.
  return *text == *pattern && matches(pattern + 1, text + 1);
}

// `%g` drops trailing zeros and keeps six significant digits, so 1.0 is logged as "1" and 1.25 as
// "1.25".
std::string zoomText(double factor) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", factor);
  return text;
}

// One line of the log for text that may hold line breaks.
std::string oneLine(std::string text) {
  // Each break becomes one space, so the length stays the same and "\r\n" leaves two spaces.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

WebView::WebView(Runtime& runtime) : runtime_(runtime), settings_(make<Settings>(runtime)) {
  runtime_.view = this;
}

WebView::~WebView() {
  // Another view may have registered itself since; its pointer must survive the end of this one.
  if (runtime_.view == this) runtime_.view = nullptr;
}

// Lowers only the address's scheme; the registered ones are compared as they are stored.
bool WebView::knownScheme(const std::wstring& uri) const {
  const std::wstring scheme = schemeOf(uri);
  for (const wchar_t* own : {L"http", L"https", L"about", L"data", L"blob", L"file"}) {
    if (scheme == own) return true;
  }
  for (const std::wstring& registered : runtime_.schemes) {
    if (scheme == registered) return true;
  }
  return false;
}

// Puts one request to the program and returns its answer, or nothing in three cases that the log
// tells apart: the scheme is unknown, no filter covers the request, or no handler set a response.
// Handlers are reached only in the last case or when there is an answer.
std::optional<ReadAnswer> WebView::askProgram(const Interception& interception,
                                              const std::wstring& uri,
                                              COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  Recorder& log = runtime_.recorder;
  if (!knownScheme(uri)) {
    log.line("request-refused " + narrow(uri) + " unregistered-scheme");
    return std::nullopt;
  }
  // A request is raised when a filter matches both its address and its resource
  // context; a filter for one context leaves the others to the network
  // (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#add_webresourcerequested).
  const bool filtered =
      std::any_of(interception.filters.begin(), interception.filters.end(), [&](const Filter& f) {
        return (f.context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || f.context == context) &&
               matches(f.uri.c_str(), uri.c_str());
      });
  if (!filtered) {
    log.line("request-unfiltered " + narrow(uri) + " context=" + std::to_string(context));
    return std::nullopt;
  }
  const auto args = make<WebResourceRequestedArgs>(
      as<ICoreWebView2WebResourceRequest>(make<WebResourceRequest>(uri)), context);
  // Raised on a copy because `interception` is const and may be the live `interception_`, which a
  // handler can change by registering another one in the middle of the raise.
  auto handlers = interception.handlers;
  handlers.raise(static_cast<ICoreWebView2*>(this), args.get());
  // The response is looked for as soon as the handlers return, so it has to be set during the
  // raise to count.
  if (args->response() == nullptr) {
    log.line("resource " + narrow(uri) + " unanswered");
    return std::nullopt;
  }
  ReadAnswer answer = readAnswer(args->response());
  const std::string body = log.keepBody(answer.body);
  log.line("resource " + narrow(uri) + " status=" + std::to_string(answer.status) +
           " type=" + answer.contentType + " body=" + body +
           " policy=" + (answer.policy.empty() ? "none" : answer.policy));
  return answer;
}

// Decides what the navigation ends on. Any answer from the program counts as a loaded document,
// even one with status 404, since only its presence is tested. Without an answer, http and https
// give an empty page, while data, blob, file and the registered schemes give an error page.
bool WebView::loadsErrorPage(const Interception& interception, const std::wstring& uri) {
  const std::wstring scheme = schemeOf(uri);
  // about:blank and a frame's srcdoc are empty documents of their own.
  if (scheme == L"about") return false;
  if (!knownScheme(uri)) {
    // The runtime cannot load it: an error page takes the document's place.
    runtime_.recorder.line("navigation-failed " + narrow(uri) + " unregistered-scheme");
    return true;
  }
  if (askProgram(interception, uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT)) return false;
  // The web there is not fetched: its document stays empty. Anything else the program
  // should have answered and did not.
  return scheme != L"http" && scheme != L"https";
}

// Cancelling a navigation to about:blank, or a frame's to srcdoc, is not supported and
// is ignored: the document loads all the same
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2navigationstartingeventargs?view=webview2-1.0.1210.39#get_cancel;
// later runtimes let about: be cancelled behind a feature flag, srcdoc still not).
bool WebView::takesCancel(const std::wstring& uri, bool mainFrame) {
  // Only the scheme is looked at, so every about: address ignores the cancel, not just
  // about:blank. True tells the caller to stop the navigation; false lets it go on as though
  // nobody had cancelled.
  if (schemeOf(uri) != L"about") return true;
  runtime_.recorder.line(std::string(mainFrame ? "" : "frame-") + "navigation-cancel-ignored " +
                         narrow(uri));
  return false;
}

// Passes the live `interception_`, so a filter or handler that a NavigationStarting handler adds
// already applies to this navigation's document. `Navigate()` passes a copy taken at the call
// instead.
void WebView::beginNavigation(const std::vector<std::wstring>& hops, bool userInitiated) {
  beginNavigation(hops, userInitiated, interception_);
}

// `hops` is the redirect chain in order and must hold at least one address, because the last one
// is read unconditionally. Two hops give two NavigationStarting events with one id, the second
// marked as redirected, and only the final address is requested from the program.
void WebView::beginNavigation(const std::vector<std::wstring>& hops, bool userInitiated,
                              const Interception& interception) {
  Recorder& log = runtime_.recorder;
  const UINT64 id = ++lastNavigation_;
  for (std::size_t hop = 0; hop < hops.size(); ++hop) {
    const std::wstring& uri = hops[hop];
    // A redirect raises NavigationStarting again, with the same navigation id
    // (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#add_navigationstarting).
    const bool redirected = hop > 0;
    log.line("navigation-starting " + narrow(uri) + " user=" + flag(userInitiated) +
             " redirected=" + flag(redirected) + " id=" + std::to_string(id));
    const auto args = make<NavigationStartingArgs>(uri, userInitiated, id, redirected);
    navigationStarting_.raise(static_cast<ICoreWebView2*>(this), args.get());
    // A cancel at any hop ends the chain: later hops are not announced, no document is requested
    // and `pending_` is left as it was.
    if (args->cancelled() && takesCancel(uri, true)) {
      log.line("navigation-cancelled " + narrow(uri));
      // A cancelled navigation completes as cancelled, the current page intact.
      const auto completed = make<NavigationCompletedArgs>(
          false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id);
      navigationCompleted_.raise(static_cast<ICoreWebView2*>(this), completed.get());
      return;
    }
  }
  const std::wstring& uri = hops.back();
  // The document is requested now, but its loading events wait for `finishNavigation()`. A
  // navigation still waiting there is replaced and gets no completion event.
  pending_ = Pending{uri, id, loadsErrorPage(interception, uri)};
}

void WebView::finishNavigation() {
  if (!pending_) return;
  // Emptied before any event is raised, so a handler that begins another navigation can fill
  // `pending_` anew, and a second call does not complete this one twice.
  const Pending pending = *std::exchange(pending_, std::nullopt);
  Recorder& log = runtime_.recorder;
  // Changes only here, before the events, so a cancelled navigation keeps the old address and code
  // reading it during the events finds the new one.
  source_ = pending.uri;
  log.line("content-loading " + narrow(pending.uri) + " error-page=" + flag(pending.errorPage));
  const auto loading = make<ContentLoadingArgs>(pending.errorPage, pending.id);
  contentLoading_.raise(static_cast<ICoreWebView2*>(this), loading.get());
  log.line("navigation-completed " + narrow(pending.uri) + " success=" + flag(!pending.errorPage));
  const auto completed = make<NavigationCompletedArgs>(
      !pending.errorPage,
      pending.errorPage ? COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR
                        : COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN,
      pending.id);
  navigationCompleted_.raise(static_cast<ICoreWebView2*>(this), completed.get());
}

// The answer is dropped; the call is made for the handlers it raises and the lines it logs.
void WebView::request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  (void)askProgram(interception_, uri, context);
}

void WebView::postMessage(const std::wstring& source, const std::wstring& text) {
  // The setting is read when the message arrives, so switching web messages off affects the next
  // message at once.
  if (!settings_->webMessages()) {
    runtime_.recorder.line("message-dropped " + narrow(source) + " (web messages off)");
    return;
  }
  runtime_.recorder.line("message " + narrow(source) + " bytes=" + std::to_string(text.size()));
  const auto args = make<WebMessageArgs>(source, text);
  webMessage_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

// The flags are read after the raise, so handlers must decide before they return. Either marking
// the event handled or supplying a view is enough to prevent the popup.
void WebView::newWindow(const std::wstring& uri) {
  const auto args = make<NewWindowRequestedArgs>(uri);
  newWindow_.raise(static_cast<ICoreWebView2*>(this), args.get());
  // Not handled, the runtime opens a popup window of its own; given a web view, it
  // shows the new document there.
  runtime_.recorder.line("new-window " + narrow(uri) + " handled=" + flag(args->handled()) +
                         " new-view=" + flag(args->newWindowGiven()) +
                         " popup=" + flag(!args->handled() && !args->newWindowGiven()));
}

void WebView::download(const std::wstring& uri, const std::wstring& suggested) {
  const auto args = make<DownloadStartingArgs>(uri, suggested);
  // Raised before anything is logged, because the cancel flag and the path are taken from the
  // arguments as the handlers leave them.
  downloadStarting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  Recorder& log = runtime_.recorder;
  if (args->cancelled()) {
    log.line("download " + narrow(uri) + " cancelled");
    return;
  }
  // Nothing is written: the user's download folder under Wine may be this machine's.
  log.line("download " + narrow(uri) + " saved=" + narrow(args->path()));
}

// Clears the handlers of every event and the frames, so what is raised on the view afterwards
// reaches no one registered before. The filters stay in place.
void WebView::close() {
  navigationStarting_.clear();
  frameNavigationStarting_.clear();
  contentLoading_.clear();
  navigationCompleted_.clear();
  webMessage_.clear();
  newWindow_.clear();
  interception_.handlers.clear();
  downloadStarting_.clear();
  permissionRequested_.clear();
  frameCreated_.clear();
  frames_.clear();
  if (runtime_.view == this) runtime_.view = nullptr;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2::get_Settings");
  // Copying the pointer takes an extra reference, and `release()` hands that one to the caller.
  // Releasing `settings_` itself would give away the view's own reference.
  return give<ICoreWebView2Settings*>(ComPtr<Settings>(settings_).release(), settings);
}

// The navigation begins at once: its NavigationStarting follows later from the loop
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#navigate),
// and its requests go out under the filters and handlers there are now.
HRESULT WebView::Navigate(LPCWSTR uri) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2::Navigate");
  if (uri == nullptr) return E_INVALIDARG;
  // Set at the call and not in the posted task, so interception added between the two is already
  // reported as late.
  navigated_ = true;
  const std::wstring address = uri;
  // The task owns all it needs: `self` keeps the view alive until it runs, `address` outlives the
  // caller's buffer, and the copied interception fixes the filters and handlers as of this call.
  runtime_.dispatcher.post(
      [this, self = ComPtr<WebView>::share(this), address, interception = interception_] {
        beginNavigation({address}, true, interception);
        // After a cancelled navigation this normally finds nothing pending and does nothing.
        finishNavigation();
        // The test's script starts once the program's first page has loaded.
        if (!std::exchange(scriptStarted_, true)) runScript(runtime_);
      });
  return S_OK;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2::AddScriptToExecuteOnDocumentCreated");
  if (script == nullptr) return E_INVALIDARG;
  const std::string text = narrow(script);
  // Only the first line goes into the log, next to the size of the whole. Without a line break
  // `find` gives npos and `substr` takes the entire text.
  const std::string first = text.substr(0, text.find('\n'));
  runtime_.recorder.line("document-script " + std::to_string(++documentScripts_) +
                         " bytes=" + std::to_string(text.size()) + " " + first);
  if (handler != nullptr) {
    // Fixed now, because the counter may have moved on to a later script by the time the task
    // runs.
    const std::wstring id = std::to_wstring(documentScripts_);
    runtime_.dispatcher.post(
        [held = ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(
             handler),
         id] { held->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

// The script is logged but not run, so the handler gets "null" whatever the script would return.
// The reply is posted, so it comes from the loop and not from inside this call.
HRESULT WebView::ExecuteScript(LPCWSTR script,
                               ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2::ExecuteScript");
  if (script == nullptr) return E_INVALIDARG;
  runtime_.recorder.line("script " + oneLine(narrow(script)));
  if (handler != nullptr) {
    runtime_.dispatcher.post([held = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::share(
                                  handler)] { held->Invoke(S_OK, L"null"); });
  }
  return S_OK;
}

// Only the top-level document receives it
// (https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2#postwebmessageasjson).
HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2::PostWebMessageAsJson");
  if (json == nullptr) return E_INVALIDARG;
  runtime_.recorder.line("reply " + oneLine(narrow(json)));
  return S_OK;
}

// A filter or a handler that comes after the first navigation began misses what that
// navigation asks for: the page's own document goes out without it. The program sets
// up its interception before it navigates, as the documentation's samples do ("before
// navigating to ensure we don't miss any", #add_webmessagereceived on
// https://learn.microsoft.com/microsoft-edge/webview2/reference/win32/icorewebview2).
void WebView::interceptionAdded(const char* what) {
  if (navigated_) runtime_.breach(std::string(what) + " added after the first Navigate()");
}

HRESULT WebView::AddWebResourceRequestedFilter(const LPCWSTR uri,
                                               const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2::AddWebResourceRequestedFilter");
  if (uri == nullptr) return E_INVALIDARG;
  interceptionAdded("a WebResourceRequested filter");
  // Duplicates are kept and do no harm: `askProgram()` needs one match and raises the handlers
  // once.
  interception_.filters.push_back({uri, context});
  runtime_.recorder.line("filter " + narrow(uri) + " context=" + std::to_string(context));
  return S_OK;
}

HRESULT WebView::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                          EventRegistrationToken* token) {
  STAND_IN_ON_UI_THREAD(runtime_, "add_WebResourceRequested");
  // A handler alone receives nothing; `askProgram()` raises it only for requests that a filter
  // covers.
  interceptionAdded("a WebResourceRequested handler");
  return interception_.handlers.add(handler, token);
}

HRESULT WebView::get_Environment(ICoreWebView2Environment** environment) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2_2::get_Environment");
  return give(ComPtr<ICoreWebView2Environment>(runtime_.environment).release(), environment);
}

// As the runtime does, the event follows every change, the program's own included.
HRESULT Controller::put_ZoomFactor(double zoom) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Controller::put_ZoomFactor");
  // Written as a negation so that NaN is refused too; `zoom <= 0` would let it through.
  if (!(zoom > 0)) return E_INVALIDARG;
  runtime_.recorder.line("zoom-factor " + zoomText(zoom));
  // Setting the same factor again is logged but raises no event, which also ends the recursion
  // when a handler sets the factor it was just told about.
  if (zoom == zoom_) return S_OK;
  zoom_ = zoom;
  zoomChanged_.raise(static_cast<ICoreWebView2Controller*>(this), static_cast<IUnknown*>(nullptr));
  return S_OK;
}

// Unlike `put_ZoomFactor()`, takes the factor unchecked and raises the event even when it equals
// the current one.
void Controller::zoomByUser(double factor) {
  runtime_.recorder.line("zoom-by-user " + zoomText(factor));
  zoom_ = factor;
  zoomChanged_.raise(static_cast<ICoreWebView2Controller*>(this), static_cast<IUnknown*>(nullptr));
}

HRESULT Controller::put_IsVisible(BOOL visible) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Controller::put_IsVisible");
  visible_ = visible;
  runtime_.recorder.line("visible " + flag(visible != FALSE));
  return S_OK;
}

HRESULT Controller::Close() {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Controller::Close");
  // The first call sets the flag before closing the view, so a repeated or nested call succeeds
  // without closing or logging twice.
  if (std::exchange(closed_, true)) return S_OK;
  view_->close();
  runtime_.recorder.line("controller-closed");
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** view) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Controller::get_CoreWebView2");
  // A closed controller no longer hands out its view, though `view_` still holds it.
  if (closed_) return give<ICoreWebView2*>(nullptr, view);
  return give<ICoreWebView2*>(ComPtr<WebView>(view_).release(), view);
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR colour) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Controller2::put_DefaultBackgroundColor");
  background_ = colour;
  char text[16];
  // Colours are in hexadecimal and alpha in decimal: red 255, green 128, blue 0 and alpha 255 give
  // "#ff8000/255". That is the longest form, 11 characters and the terminator, so 16 are enough.
  std::snprintf(text, sizeof text, "#%02x%02x%02x/%u", colour.R, colour.G, colour.B, colour.A);
  runtime_.recorder.line(std::string("background ") + text);
  return S_OK;
}

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Environment::CreateCoreWebView2Controller");
  if (handler == nullptr) return E_POINTER;
  runtime_.parent = parent;
  // The controller is made inside the task, after this call has returned. The task's own reference
  // ends with it, so the handler must take one of its own to keep the controller. `self` keeps the
  // environment alive until then.
  runtime_.dispatcher.post(
      [this, self = ComPtr<Environment>::share(this), parent,
       held = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler)] {
        const auto controller = make<Controller>(runtime_, parent);
        runtime_.recorder.line("controller-created");
        held->Invoke(S_OK, controller.get());
      });
  return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                               LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Environment::CreateWebResourceResponse");
  // Checked before the response is made, since its only reference goes straight to the caller
  // through this pointer. A null reason or null headers are accepted and become empty text.
  if (response == nullptr) return E_POINTER;
  *response = make<WebResourceResponse>(content, status, reason != nullptr ? reason : L"",
                                        headers != nullptr ? headers : L"")
                  .release();
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
  STAND_IN_ON_UI_THREAD(runtime_, "ICoreWebView2Environment::get_BrowserVersionString");
  // The caller gets a copy of its own, to be freed with `CoTaskMemFree` as WebView2 strings are.
  return coTaskCopy(kVersion, version);
}

}  // namespace stand_in
