#pragma once

#include <cstdint>
#include <vector>

namespace orvalen {

// The brand mark (the white "O" on the blue gradient square with rounded corners) as
// straight RGBA pixels, 8 bits a channel, `size` × `size`, row by row.
std::vector<std::uint8_t> renderBrandIcon(int size);

}  // namespace orvalen
