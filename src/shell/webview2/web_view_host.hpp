#pragma once

#include "core/result.hpp"
#include "shell/app_context.hpp"
#include "shell/shell_builder.hpp"
#include "shell/shell_options.hpp"
#include "shell/webview2/application_control.hpp"

namespace orvalen::webview2 {

// Opens the main window with its web view on the page and runs the message loop until
// the window has gone; answers the exit code. Fails without a WebView2 runtime or
// when the window or the web view cannot be created.
[[nodiscard]] Result<int> runWebViewWindow(ShellBuilder& builder, const AppContext& app,
                                           const ShellOptions& options,
                                           Win32ApplicationControl& control);

}  // namespace orvalen::webview2
