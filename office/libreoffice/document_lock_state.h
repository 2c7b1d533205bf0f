#pragma once

// A look at the locks held on an open document, for tests and tools: whether a run gave
// back what it took (see WriteLocks).

#include <filesystem>

namespace txrv::office {

// What is held on an open document right now.
struct DocumentLockState {
    bool controllersLocked = false;
    bool actionLocked = false;
    bool automaticCalculation = false;

    bool operator==(const DocumentLockState&) const = default;
};

// The state of the document open from the file at the path on disk, in the office on this
// user's pipe; throws SpreadsheetError when no such document is open.
DocumentLockState LockStateOf(const std::filesystem::path& file);

}  // namespace txrv::office
