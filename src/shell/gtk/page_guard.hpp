#pragma once

#include <webkit2/webkit2.h>

#include <set>
#include <string>
#include <vector>

#include "shell/page_trust.hpp"

namespace orvalen::gtk {

// Keeps the main frame on the application's own documents and knows, from the view's
// own load events, which document is committed there. Refused navigations (links,
// redirects, dropped links, texts and images, new windows, form submissions) are
// written once each to standard error, without their query.
class PageGuard {
 public:
  // `enforceNavigation` is false only in the test variant, so that a suite can show
  // that the other walls hold on their own.
  PageGuard(WebKitWebView* view, ApplicationOrigins origins, bool enforceNavigation);
  ~PageGuard();
  PageGuard(const PageGuard&) = delete;
  PageGuard& operator=(const PageGuard&) = delete;

  const ApplicationOrigins& origins() const { return origins_; }
  // The committed main-frame document is the application's, and no other is loading.
  [[nodiscard]] bool showsApplicationPage() const;
  [[nodiscard]] SenderFacts sender(std::string_view documentAddress, bool topFrame) const;

 private:
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                               gpointer self);
  void logRefusal(std::string_view address);

  WebKitWebView* view_;
  ApplicationOrigins origins_;
  bool enforceNavigation_;
  std::vector<gulong> handlerIds_;
  std::string committedAddress_;
  // The address whose failure the view is about to show as its own error page: that
  // page carries the address but is not the application's document.
  std::string errorPageAddress_;
  bool loadInProgress_ = false;
  std::set<std::string> logged_;
};

// Refuses downloads that no page of the application started.
void refuseForeignDownloads(WebKitWebContext* context, const ApplicationOrigins& origins);

}  // namespace orvalen::gtk
