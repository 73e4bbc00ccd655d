# The WebView2 stand-in of the window suite (tests/windows/window/run): a DLL with the
# loader's name and the two functions the program calls, built against the SDK's own
# interfaces. It is placed beside a copy of orvalen-studio.exe in the test's folder and
# never ships.
set(STAND_IN_DIR "${CMAKE_CURRENT_LIST_DIR}")
add_library(orvalen_webview2_stand_in SHARED
  "${STAND_IN_DIR}/browser.cpp" "${STAND_IN_DIR}/dispatcher.cpp" "${STAND_IN_DIR}/exports.cpp"
  "${STAND_IN_DIR}/frame.cpp" "${STAND_IN_DIR}/message_box.cpp" "${STAND_IN_DIR}/recorder.cpp"
  "${STAND_IN_DIR}/runtime.cpp" "${STAND_IN_DIR}/script.cpp" "${STAND_IN_DIR}/web_resources.cpp"
  "${STAND_IN_DIR}/web_view_frames.cpp"
  "${STAND_IN_DIR}/WebView2Loader.def")
set_target_properties(orvalen_webview2_stand_in PROPERTIES
  PREFIX "" OUTPUT_NAME WebView2Loader
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/webview2-stand-in")
target_include_directories(orvalen_webview2_stand_in PRIVATE "${ORVALEN_SRC}")
target_include_directories(orvalen_webview2_stand_in SYSTEM PRIVATE
  $<TARGET_PROPERTY:orvalen_webview2_sdk,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(orvalen_webview2_stand_in PRIVATE ole32 uuid)
# Its C++ runtime inside, like the program's: nothing else to place beside it.
target_link_options(orvalen_webview2_stand_in PRIVATE -static)
