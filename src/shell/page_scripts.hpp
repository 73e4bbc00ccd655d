#pragma once

namespace orvalen::page_scripts {

// The scripts injected into every page, in injection order: the command bridge first,
// then the global service object, then the link interceptor.
extern const char* const kBridgeScript;
// The bridge's other half, injected by the window shell into a script world of its
// own (the main frame only).
extern const char* const kBridgeRelayScript;
extern const char* const kServiceApiScript;
extern const char* const kLinkInterceptorScript;
// The Windows web view's relay, injected by its window shell after the scripts above.
extern const char* const kWebview2RelayScript;

}  // namespace orvalen::page_scripts
