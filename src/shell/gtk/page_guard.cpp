#include "shell/gtk/page_guard.hpp"

#include <cstdio>
#include <memory>

namespace orvalen::gtk {
namespace {

// Enough to name every address a misbehaving page tries, without growing for ever.
constexpr std::size_t kMostLoggedAddresses = 64;

bool isFormSubmission(WebKitNavigationAction* action) {
  const WebKitNavigationType type = webkit_navigation_action_get_navigation_type(action);
  return type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
         type == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
}

void writeRefusal(const char* what, const std::string& address) {
  std::fprintf(stderr, "Orvalen Studio: %s refused: %s\n", what, address.c_str());
  std::fflush(stderr);
}

}  // namespace

PageGuard::PageGuard(WebKitWebView* view, ApplicationOrigins origins, bool enforceNavigation)
    : view_(view), origins_(std::move(origins)), enforceNavigation_(enforceNavigation) {
  handlerIds_ = {
      g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this),
      g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this),
      g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), this),
  };
}

PageGuard::~PageGuard() {
  for (gulong id : handlerIds_) g_signal_handler_disconnect(view_, id);
}

bool PageGuard::showsApplicationPage() const {
  return senderMayCall(sender(committedAddress_, true), origins_);
}

SenderFacts PageGuard::sender(std::string_view documentAddress, bool topFrame) const {
  return SenderFacts{documentAddress, topFrame, committedAddress_, loadInProgress_};
}

gboolean PageGuard::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
  auto& guard = *static_cast<PageGuard*>(self);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // answers to allowed navigations: the view decides (show or download)
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationRequest request{
      .address = uri != nullptr ? uri : "",
      .formSubmission = isFormSubmission(action),
      .newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
  };
  if (allowsNavigation(request, guard.origins_) ||
      (!guard.enforceNavigation_ && !request.newWindow)) {
    webkit_policy_decision_use(decision);
  } else {
    guard.logRefusal(request.address);
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void PageGuard::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto& guard = *static_cast<PageGuard*>(self);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
    case WEBKIT_LOAD_REDIRECTED:
      // Until the next document commits, nobody in the main frame is trusted: the old
      // document may still be sending, and the view's address already names the new.
      guard.loadInProgress_ = true;
      break;
    case WEBKIT_LOAD_COMMITTED: {
      const char* uri = webkit_web_view_get_uri(view);
      guard.committedAddress_ = uri != nullptr ? uri : "";
      if (guard.committedAddress_ == guard.errorPageAddress_) guard.committedAddress_.clear();
      guard.errorPageAddress_.clear();
      guard.loadInProgress_ = false;
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      // Also the end of a load that failed or was refused before it committed: the
      // document that was there stays.
      guard.loadInProgress_ = false;
      break;
  }
}

gboolean PageGuard::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                 gpointer self) {
  // The view shows an error page in place of the failed document, except for loads
  // that were cancelled or turned into downloads (as a refused redirect to another
  // scheme is not).
  const bool errorPageFollows =
      !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
      !g_error_matches(error, WEBKIT_POLICY_ERROR,
                       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
  if (errorPageFollows && failingUri != nullptr) {
    static_cast<PageGuard*>(self)->errorPageAddress_ = failingUri;
  }
  return FALSE;  // the view goes on as it would
}

void PageGuard::logRefusal(std::string_view address) {
  std::string shown = loggableAddress(address);
  if (logged_.size() >= kMostLoggedAddresses || !logged_.insert(shown).second) return;
  writeRefusal("navigation", shown);
}

void refuseForeignDownloads(WebKitWebContext* context, const ApplicationOrigins& origins) {
  auto kept = std::make_unique<ApplicationOrigins>(origins);
  g_signal_connect_data(
      context, "download-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
        const auto& allowed = *static_cast<const ApplicationOrigins*>(data);
        const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
        if (uri != nullptr && isApplicationAddress(uri, allowed)) return;
        writeRefusal("download", loggableAddress(uri != nullptr ? uri : ""));
        webkit_download_cancel(download);
      }),
      kept.release(),
      [](gpointer data, GClosure*) {
        std::unique_ptr<ApplicationOrigins>(static_cast<ApplicationOrigins*>(data));
      },
      G_CONNECT_DEFAULT);
}

}  // namespace orvalen::gtk
