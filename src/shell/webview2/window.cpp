/*
 * Registers the main window's class, creates the window centred on the primary display and handles
 * its messages. createWindow passes the Host to Windows, and windowProcedure gets it back with
 * each message, so it can size and focus the web view, run work posted through UiThread and take
 * the window out of the Host when it is destroyed. A WindowClass has to exist before createWindow
 * is called and until the window has gone.
 */
#include "shell/webview2/window.hpp"

#include <dwmapi.h>

#include "platform/win32/system_text.hpp"

namespace orvalen::webview2 {
namespace {

constexpr const wchar_t* kWindowClass = L"OrvalenStudioWindow";
// The icon of the executable's resources (IDI_APPLICATION's number).
constexpr int kIconResource = 32512;
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older mingw-w64 headers do not name.
constexpr DWORD kImmersiveDarkMode = 20;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // lpCreateParams is the &host that createWindow gave to CreateWindowExW. Windows sends
    // WM_GETMINMAXINFO even before WM_NCCREATE, which is why a missing host falls through to the
    // default below.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case UiThread::kMessage:
      host->ui->runPosted();
      return 0;
    case WM_SIZE:
      fitViewToWindow(*host);
      return 0;
    case WM_SETFOCUS:
      // The web view is a window of its own: without passing the focus on, typing would not reach
      // the page after switching back to the program.
      if (host->controller)
        host->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_GETMINMAXINFO: {
      // The minimum is given at 96 DPI; the window lives in the pixels of its display.
      const unsigned dpi = GetDpiForWindow(window);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      // A minWidth of 800 at 144 DPI, one and a half times 96, becomes 1200 pixels.
      limits->ptMinTrackSize.x = scaledForDpi(host->app.config.mainWindow.minWidth, dpi);
      limits->ptMinTrackSize.y = scaledForDpi(host->app.config.mainWindow.minHeight, dpi);
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a display of another scale: take the size Windows suggests for it.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // SetWindowPos takes a width and height, not edges: left 100 and right 1300 give 1200. The
      // change of size brings a WM_SIZE, which refits the web view.
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Detached first, so that other threads stop posting work to a window that is going away.
      host->ui->detach();
      host->control.windowDestroyed();
      host->window = nullptr;
      // Ends the message loop in runWebViewWindow.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

WindowClass::WindowClass(const Colour& background)
    : brush_(CreateSolidBrush(RGB(background.red, background.green, background.blue))) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = windowProcedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.hIcon = LoadIconW(description.hInstance, MAKEINTRESOURCEW(kIconResource));
  description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  description.hbrBackground = brush_;
  description.lpszClassName = kWindowClass;
  registered_ = RegisterClassExW(&description) != 0;
}

WindowClass::~WindowClass() {
  // Windows refuses to unregister a class while a window of it still exists.
  if (registered_) UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
  if (brush_ != nullptr) DeleteObject(brush_);
}

void fitViewToWindow(Host& host) {
  // WM_SIZE already arrives while the window is being created, before there is a controller to
  // size.
  if (!host.controller) return;
  RECT bounds{};
  GetClientRect(host.window, &bounds);
  host.controller->put_Bounds(bounds);
}

Result<HWND> createWindow(Host& host) {
  const MainWindowConfig& config = host.app.config.mainWindow;
  // Sizes are configured at 96 DPI; the program is aware of each display's scale (its
  // manifest), so they are scaled to the primary display, where the window opens.
  const unsigned dpi = GetDpiForSystem();
  // Starts as a rectangle of the window's own size, so centredBounds still gets a usable area if
  // the next call fails and leaves it untouched.
  RECT workArea{0, 0, scaledForDpi(config.width, dpi), scaledForDpi(config.height, dpi)};
  // The work area is the primary display without the taskbar.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  const WindowBounds bounds = centredBounds(
      {workArea.left, workArea.top, workArea.right - workArea.left, workArea.bottom - workArea.top},
      scaledForDpi(config.width, dpi), scaledForDpi(config.height, dpi),
      scaledForDpi(config.minWidth, dpi), scaledForDpi(config.minHeight, dpi));
  const std::wstring title = win32::widen(config.title);
  const HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                      bounds.left, bounds.top, bounds.width, bounds.height, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), &host);
  if (window == nullptr) {
    return Result<HWND>::failure(
        ErrorKind::Internal, "cannot create the window: " + win32::systemMessage(GetLastError()));
  }
  // The window is not visible yet, so its title bar is dark from the first showing. The result is
  // ignored: a Windows without this attribute just keeps its usual title bar.
  if (config.darkTheme) {
    const BOOL dark = TRUE;
    DwmSetWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof dark);
  }
  return window;
}

}  // namespace orvalen::webview2
