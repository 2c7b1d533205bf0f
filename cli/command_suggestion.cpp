/*
 * Builds a table of edit distances for each known name and keeps the lowest, answering only when a
 * single name holds it.
 */
#include "cli/command_suggestion.h"

#include <algorithm>
#include <cstddef>

namespace txrv::cli {
namespace {

// Edits from a to b, a swap of two neighbours counting as one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b; index 0 is
    // the empty prefix.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // For "ab" and "ba" this lowers d[2][2] from 2 to d[0][0] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> NearestName(std::string_view typed,
                                       const std::vector<std::string>& names) {
    // A typed command is a few letters: anything longer is no command at all.
    if (typed.size() > 64) return std::nullopt;
    std::optional<std::string> nearest;
    // One past the largest distance accepted: a name at exactly 3 only sets tie, which a nearer
    // one clears.
    std::size_t best = 3;
    bool tie = false;
    for (const std::string& name : names) {
        const std::size_t distance = EditDistance(typed, name);
        if (distance < best) {
            best = distance;
            nearest = name;
            tie = false;
        } else if (distance == best) {
            tie = true;
        }
    }
    // One edit needs at least three typed letters, two need five; empty input never passes.
    if (!nearest || tie || best * 2 >= typed.size()) return std::nullopt;
    return nearest;
}

}  // namespace txrv::cli
