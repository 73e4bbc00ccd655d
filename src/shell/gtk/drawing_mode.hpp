#pragma once

#include <filesystem>
#include <string_view>

namespace orvalen::gtk {

// How the web view draws: with OpenGL through the GPU (WebKit's default), or on the
// CPU without compositing.
enum class DrawingMode { gpu, cpu };

// Without a GPU render node, OpenGL runs in software (Mesa's llvmpipe), and
// compiling its shaders delays the first frames by most of a second; WebKit's own
// CPU drawing paints the same page sooner and with less memory. `requested` is
// the ORVALEN_DRAWING setting: "gpu" or "cpu" decide, anything else is ignored.
[[nodiscard]] DrawingMode chooseDrawingMode(bool gpuRenderNode, std::string_view requested);

// Whether the folder (/dev/dri) holds a render node ("renderD…") this process may
// open for reading and writing.
[[nodiscard]] bool hasUsableRenderNode(const std::filesystem::path& folder);

}  // namespace orvalen::gtk
