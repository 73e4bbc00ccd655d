/*
 * Hands the existing web view to a WebKit automation session. The context announces a session,
 * whose handler fills in the application's name and version and then waits for the session's
 * request for a view.
 */
#include "shell/gtk/automation.hpp"

#include <cstdio>

namespace orvalen::gtk {
namespace {

struct AutomationTarget {
  WebKitWebView* view = nullptr;
  const Identity* identity = nullptr;
};

WebKitWebView* answerCreateWebView(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationTarget*>(data)->view;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* target = static_cast<AutomationTarget*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target->identity->productName.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // Numbers that cannot be parsed stay 0: "2.5" gives 2, 5, 0, and "1.4.2-beta" gives 1, 4, 2.
  std::sscanf(target->identity->version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, static_cast<guint64>(major),
                                      static_cast<guint64>(minor), static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(answerCreateWebView), target);
}

}  // namespace

void allowAutomation(WebKitWebContext* context, WebKitWebView* view, const Identity& identity) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The signal handlers keep this address, and the target keeps pointers to the view and the
  // identity, so both must outlive the context's signals.
  static AutomationTarget target;  // lives as long as the process, like the window
  target = AutomationTarget{view, &identity};
  g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), &target);
}

}  // namespace orvalen::gtk
