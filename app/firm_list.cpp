/*
 * Builds the firm combo's items by searching relative to the current directory, which must
 * therefore be the working directory before the call.
 */
#include "app/firm_list.h"

#include "app/combo_items.h"
#include "platform/directory_search.h"

namespace txrv::app {

std::optional<std::vector<std::string>> ListFirms() {
    const std::vector<DirectoryEntry> entries = FindFiles("*.*", kAttrAny);
    if (entries.empty()) return std::nullopt;
    std::vector<std::string> items;
    for (const DirectoryEntry& entry : entries) {
        // The folder's own search comes last, so only entries that passed the cheaper tests cost
        // one.
        if ((entry.attributes & kAttrDirectory) != 0 && entry.name[0] != '.' &&
            AnyFileMatches(entry.name + "\\*.DFX")) {
            items.push_back(" " + entry.name);
        }
    }
    return SortedItems(std::move(items));
}

}  // namespace txrv::app
