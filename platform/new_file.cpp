/*
 * Puts NewFile to two uses: a trial write that is dropped, and a copy that parts one name from its
 * hard links. The target's name changes hands only at Commit.
 */
#include "platform/new_file.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/ordinary_file.h"

namespace txrv {

void ProbeWrite(const std::filesystem::path& target, std::uintmax_t bytes) {
    NewFile probe(target);
    // Written in blocks, so that a large probe needs no large buffer; never committed.
    const std::string block(std::min<std::uintmax_t>(bytes, 1 << 16), '\0');
    // 150000 bytes go out as 65536, 65536 and 18928; zero bytes only create the file.
    for (std::uintmax_t left = bytes; left > 0;
         left -= std::min<std::uintmax_t>(left, block.size())) {
        probe.Write(
            std::string_view(block).substr(0, std::min<std::uintmax_t>(left, block.size())));
    }
}

void GiveNameAFileOfItsOwn(const std::filesystem::path& file) {
    std::error_code error;
    // A failed count returns the largest value, which passes for many links, so the error is
    // tested too.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)) ||
        HardLinkCount(file, error) <= 1 || error) {
        return;
    }
    int code = 0;
    const int from = OpenOrdinaryFileForReading(file, code, Links::kRefuse);
    if (from < 0) throw IoError(code);
    try {
        NewFile copy(file);
        copy.CopyOf(from);
        copy.Commit();
    } catch (...) {
        // NewFile does not own this descriptor.
        CloseFileQuietly(from);
        throw;
    }
    CloseFileQuietly(from);
}

}  // namespace txrv
