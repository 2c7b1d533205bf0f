#include "ledger/reader.h"

#include "platform/link_reach.h"
#include "platform/ordinary_file.h"

namespace txrv {

LedgerFile::LedgerFile(const std::filesystem::path& file) {
    // Read-only: the reader never writes, and a ledger without write permission
    // must still be readable. Other programs keep full access meanwhile. Only an
    // ordinary file is read (a link to a device such as /dev/zero would never end).
    int error = 0;
    // A firm's ledger linked to another client's file is not this firm's.
    fd_ = OpenOrdinaryFileInFolder(file, error);
    if (fd_ < 0) throw IoError(error);
    try {
        opened_ = StateOfFile(fd_);
    } catch (...) {
        CloseFileQuietly(fd_);
        throw;
    }
}

LedgerFile::~LedgerFile() {
    if (fd_ >= 0) CloseFileQuietly(fd_);
}

bool LedgerFile::Changed() const { return StateOfFile(fd_) != opened_; }

std::size_t LedgerFile::Read(unsigned char* buffer, std::size_t size) {
    return ReadFromFile(fd_, buffer, size);
}

void LedgerFile::Close() {
    const int fd = fd_;
    fd_ = -1;
    CloseFile(fd);
}

}  // namespace txrv
