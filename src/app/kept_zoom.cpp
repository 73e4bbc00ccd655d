#include "app/kept_zoom.hpp"

namespace orvalen {
namespace {

constexpr const char* kZoomMember = "zoom";

}  // namespace

ZoomKeeping zoomKeptIn(StoreService& store, const std::string& file) {
  // The options the page opens the same file with: the first load's options stay.
  const Result<Json> opened = store.load(file, Json{{"autoSave", true}});
  if (!opened) return {};
  const auto handle = opened.value().get<StoreService::Handle>();
  return {
      .read =
          [&store, handle] {
            const Result<Json> stored = store.get(handle, kZoomMember);
            return stored ? zoomFromSetting(stored.value()) : 1.0;
          },
      .write =
          [&store, handle](double level) {
            // The handle stays open for the run; the change is refused only while the
            // file cannot be read, and then the level is not kept over what it holds.
            (void)store.set(handle, kZoomMember, zoomSetting(level));
          },
  };
}

}  // namespace orvalen
