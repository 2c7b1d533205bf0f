// libFuzzer target: the input is the office's lock file of a document. The holder it names
// is one line of text: nothing of a second line, no line end, and only what the first few
// kilobytes of the file hold.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "office/libreoffice/lock_file_owner.h"
#include "tools/fuzz/fuzz_support.h"

using txrv::fuzz::Check;

namespace {

const std::filesystem::path kDocument = "KPiR.xls";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    txrv::fuzz::EnterWorkDir("lock");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    txrv::fuzz::WriteInput(txrv::office::LockFileOf(kDocument), data, size);
    const std::optional<std::string> owner = txrv::office::LockFileOwner(kDocument);
    if (!owner) return 0;
    Check(!owner->empty(), "an owner without a name");
    Check(owner->find_first_of("\r\n") == std::string::npos, "an owner of more than one line");
    // "NAME (USER@HOST)" at most: three fields, each of bytes of the file, and five more.
    Check(owner->size() <= 4096 + 5, "an owner longer than what is read of the file");
    return 0;
}
