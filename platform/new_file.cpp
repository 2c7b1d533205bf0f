#include "platform/new_file.h"

#include <system_error>

#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/ordinary_file.h"

namespace txrv {

void GiveNameAFileOfItsOwn(const std::filesystem::path& file) {
    std::error_code error;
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
        CloseFileQuietly(from);
        throw;
    }
    CloseFileQuietly(from);
}

}  // namespace txrv
