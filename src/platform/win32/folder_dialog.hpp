#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace orvalen::win32 {

// The system's folder chooser (the common item dialog, picking folders), owned by
// `owner` and modal to it: waits in the dialog's own message loop until the user
// answers, and answers the chosen folder, or nothing when the user cancelled or no
// dialog could be shown. Called on a thread with COM in a single-threaded apartment.
std::optional<std::filesystem::path> chooseFolderDialog(HWND owner, const std::wstring& title,
                                                        const std::wstring& okLabel);

}  // namespace orvalen::win32
