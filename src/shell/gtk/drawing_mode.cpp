/*
 * Chooses GPU or CPU drawing from an exact setting or, failing that, from whether a render node
 * can be opened.
 */
#include "shell/gtk/drawing_mode.hpp"

#include <unistd.h>

#include <system_error>

namespace orvalen::gtk {

DrawingMode chooseDrawingMode(bool gpuRenderNode, std::string_view requested) {
  if (requested == "cpu") return DrawingMode::cpu;
  if (requested == "gpu") return DrawingMode::gpu;
  return gpuRenderNode ? DrawingMode::gpu : DrawingMode::cpu;
}

bool hasUsableRenderNode(const std::filesystem::path& folder) {
  std::error_code error;
  // A missing folder sets the error and yields an empty range, so the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.path().filename().string().starts_with("renderD")) continue;
    if (access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

}  // namespace orvalen::gtk
