// The folder chooser of the watched folders, as Windows shows it (the common item
// dialog picking folders), answered the way a user answers it: the folder's path typed
// into the dialog's name field and its button pressed, or the dialog cancelled. A
// helper thread finds the dialog by its title among the windows on screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/folder_dialog.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

constexpr wchar_t kTitle[] = L"Ordner zum Beobachten wählen";

struct Apartment {
  Apartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~Apartment() { CoUninitialize(); }
};

HWND findChild(HWND parent, const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    HWND found = nullptr;
  } search{className};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(data);
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (_wcsicmp(name, wanted.className) != 0 || !IsWindowVisible(child)) return TRUE;
        wanted.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Answers the next dialog of that title: with `folder` typed in, or cancelled.
std::thread answerDialog(std::wstring folder, std::atomic<bool>& answered) {
  return std::thread([folder = std::move(folder), &answered] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      const HWND dialog = FindWindowW(nullptr, kTitle);
      const HWND field = dialog != nullptr ? findChild(dialog, L"Edit") : nullptr;
      if (field == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      if (folder.empty()) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      } else {
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      }
      answered = true;
      return;
    }
  });
}

TEST(FolderChooser, AnswersTheFolderTheUserChose) {
  const Apartment apartment;
  testing::TempFolder folder;
  const std::filesystem::path chosen = folder.path() / L"Projekte";
  std::filesystem::create_directory(chosen);
  std::atomic<bool> answered{false};
  std::thread user = answerDialog(chosen.wstring(), answered);
  const auto answer = win32::chooseFolderDialog(nullptr, kTitle, L"Beobachten");
  user.join();
  ASSERT_TRUE(answered);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*answer, chosen)) << answer->string();
}

TEST(FolderChooser, AnswersNothingWhenTheUserCancels) {
  const Apartment apartment;
  std::atomic<bool> answered{false};
  std::thread user = answerDialog(L"", answered);
  const auto answer = win32::chooseFolderDialog(nullptr, kTitle, L"Beobachten");
  user.join();
  ASSERT_TRUE(answered);
  EXPECT_FALSE(answer.has_value());
}

}  // namespace
}  // namespace orvalen
