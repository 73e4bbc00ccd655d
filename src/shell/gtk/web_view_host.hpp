#pragma once

#include "core/result.hpp"
#include "shell/app_context.hpp"
#include "shell/gtk/application_control.hpp"
#include "shell/shell_builder.hpp"
#include "shell/shell_options.hpp"

namespace orvalen::gtk {

// Opens the window "main" on the page, runs the event loop until the application
// ends and answers the exit code; fails when the window cannot be shown at all.
Result<int> runWebViewWindow(ShellBuilder& builder, const AppContext& app,
                             const ShellOptions& options, GtkApplicationControl& control);

}  // namespace orvalen::gtk
