/*
 * Puts the sample working directory on disk: first the folder, then the templates, then each
 * firm's folder with its entity file and ledgers. The first failure throws, and what was written
 * before it stays.
 */
#include "tools/sample_workdir/sample_workdir.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace txrv {
namespace {

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, which flushes the buffer, so an error that shows only then is caught
    // too. A file that could not be opened also ends here.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // The result is not used, since it is false for a folder that already exists; the error code
    // and the directory test decide.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot create the folder " + folder.string());
}

}  // namespace

std::vector<SampleFirm> WriteSampleWorkDir(const std::filesystem::path& dir,
                                           const std::filesystem::path& templatesDir,
                                           int firmCount) {
    MakeFolder(dir);
    for (const char* name : kSampleTemplates) {
        const std::filesystem::path from = templatesDir / name;
        std::error_code error;
        std::filesystem::copy_file(from, dir / name,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            throw std::runtime_error("cannot copy the template " + from.string() + " into " +
                                     dir.string() + ": " + error.message());
    }
    // A count out of range throws here, when the folder and the templates are already in place.
    std::vector<SampleFirm> firms = SampleFirms(firmCount);
    for (const SampleFirm& firm : firms) {
        const std::filesystem::path folder = dir / firm.Folder;
        MakeFolder(folder);
        WriteBytes(folder / "Podmiot1.TXT", firm.EntityFile);
        for (const SampleLedger& ledger : firm.Ledgers)
            WriteLedger(folder / ledger.Name, ledger.Entries);
    }
    return firms;
}

}  // namespace txrv
