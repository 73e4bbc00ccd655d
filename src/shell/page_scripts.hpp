#pragma once

namespace orvalen::page_scripts {

// The scripts injected into every page, in injection order: the command bridge first,
// then the global service object, then the link interceptor.
extern const char* const kBridgeScript;
extern const char* const kServiceApiScript;
extern const char* const kLinkInterceptorScript;

}  // namespace orvalen::page_scripts
