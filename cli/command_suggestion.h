#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace txrv::cli {

// The name a mistyped one most likely meant: the nearest by edits (a letter added, left
// out, changed or two swapped), when it is at most two edits away and fewer than half the
// typed letters; none when nothing is that near or two names are equally near.
std::optional<std::string> NearestName(std::string_view typed,
                                       const std::vector<std::string>& names);

}  // namespace txrv::cli
