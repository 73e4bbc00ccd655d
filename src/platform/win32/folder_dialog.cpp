/*
 * Shows the system's folder chooser and returns the chosen path, with nothing standing for
 * cancellation and failure alike. Each COM object or text goes into an owner as soon as it is
 * obtained, so the early returns release whatever was acquired so far, in reverse order.
 */
#include "platform/win32/folder_dialog.hpp"

#include <shobjidl.h>

#include <memory>

namespace orvalen::win32 {
namespace {

struct Release {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using Held = std::unique_ptr<T, Release>;

// The shell allocates the path with the COM allocator, so delete would be the wrong way to free
// it.
struct FreeText {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

}  // namespace

std::optional<std::filesystem::path> chooseFolderDialog(HWND owner, const std::wstring& title,
                                                        const std::wstring& okLabel) {
  IFileOpenDialog* raw = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(&raw))) ||
      raw == nullptr) {
    return std::nullopt;
  }
  const Held<IFileOpenDialog> dialog(raw);
  FILEOPENDIALOGOPTIONS options = 0;
  // The dialog's present options are read first so that the flags are added to them and do not
  // replace them.
  dialog->GetOptions(&options);
  // Folders of the file system only: a library or a device has no path to watch.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(title.c_str());
  dialog->SetOkButtonLabel(okLabel.c_str());
  if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled, among others
  IShellItem* rawItem = nullptr;
  if (FAILED(dialog->GetResult(&rawItem)) || rawItem == nullptr) return std::nullopt;
  const Held<IShellItem> item(rawItem);
  wchar_t* rawPath = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &rawPath)) || rawPath == nullptr) {
    return std::nullopt;
  }
  const std::unique_ptr<wchar_t, FreeText> path(rawPath);
  // The path copies the text before `path` frees it on return.
  return std::filesystem::path(path.get());
}

}  // namespace orvalen::win32
