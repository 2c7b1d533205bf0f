#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "i18n/tr.h"
#include "office/excel/excel_objects.h"
#include "office/excel/excel_page_setup.h"
#include "office/excel/synced_folder.h"
#include "office/pdf_file.h"
#include "office/save_target.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "text/wide_text.h"

namespace txrv::office::excel {
namespace {

namespace fs = std::filesystem;

// Excel's codes for what SaveAs writes, by the file's extension.
constexpr long kExcel97Format = 56;  // .xls
constexpr long kOpenXmlFormat = 51;  // .xlsx
constexpr long kPdfType = 0;         // ExportAsFixedFormat's Type
constexpr long kOneWorksheet = -4167;
constexpr long kTextProperty = 4;  // a custom document property that holds a text

long FormatFor(const fs::path& path) {
    std::wstring extension = path.extension().wstring();
    for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
    return extension == L".xlsx" ? kOpenXmlFormat : kExcel97Format;
}

Variant PathValue(const fs::path& path) { return Variant::Wide(path.wstring()); }

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Excel holds no two workbooks of one file name, whatever their folders: it refuses to open
// or save one beside the other. The open one of `file`'s name, unless its full name is
// `self` (the file itself, or the workbook being saved), is named for the user to close.
void RefuseSameName(ExcelState& state, const fs::path& file, const std::wstring& self) {
    const std::wstring name = file.filename().wstring();
    const Remote workbooks = state.ReadObject(state.application, L"Workbooks");
    const long count = NumberOf(*state.Read(workbooks, L"Count"), L"Count");
    for (long i = 1; i <= count; ++i) {
        const Remote other = state.ReadObject(workbooks, L"Item", {Variant::Int(i)});
        if (!SameIgnoringCase(WideOf(*state.Read(other, L"Name")).value_or(L""), name)) continue;
        const std::wstring full = WideOf(*state.Read(other, L"FullName")).value_or(L"");
        if (SameIgnoringCase(full, self)) continue;
        throw SpreadsheetError(
            i18n::Tr("Excel holds another workbook of the name {1} open, {2}, and cannot hold "
                     "two of one name: close that one in Excel, then run again",
                     WideToWindows1250(name), WideToWindows1250(full)));
    }
}

class ExcelWorkbook : public Workbook {
  public:
    ExcelWorkbook(std::shared_ptr<ExcelState> state, Remote workbook, fs::path copy = {})
        : state_(std::move(state)), workbook_(std::move(workbook)), copy_(std::move(copy)) {}

    ~ExcelWorkbook() override {
        std::error_code ignored;
        if (!copy_.empty() && closed_) fs::remove(copy_, ignored);
    }

    std::string Name() override { return WideToWindows1250(TextOf(L"Name")); }

    fs::path FullName() override {
        // A workbook never saved has a name of its own but no folder.
        const std::wstring full = TextOf(L"FullName");
        if (full.find_first_of(L"\\/") == std::wstring::npos) return {};
        // In a folder a cloud service syncs, Excel names the file by its web address.
        if (IsWebAddress(full)) return SyncedFileOf(full).value_or(AddressAsPath(full));
        return fs::path(full);
    }

    void Activate() override { state_->Call(workbook_, L"Activate"); }

    void SaveAs(const fs::path& fullPath) override {
        // Excel may write a file in place: another name of it must keep the old one.
        GiveSaveTargetAFileOfItsOwn(fullPath);
        RefuseSameName(*state_, fullPath, TextOf(L"FullName"));
        const AlertsOff quiet(*state_);
        state_->Call(workbook_, L"SaveAs",
                     {PathValue(fullPath), Variant::Int(FormatFor(fullPath))});
    }

    void ExportPdf(const fs::path& fullPath, const std::string& subject,
                   const PageMarks& marks) override {
        WritePdfFile(fullPath, [&](const fs::path& temporary) {
            const Remote property =
                state_->ReadObject(state_->ReadObject(workbook_, L"BuiltinDocumentProperties"),
                                   L"Item", {Variant::Wide(L"Subject")});
            const Variant ownSubject = state_->Read(property, L"Value");
            const bool wasSaved = Saved();
            // The export takes the subject from the workbook; the workbook keeps its own.
            const auto restore = [&] {
                state_->Put(property, L"Value", {ownSubject});
                state_->Put(workbook_, L"Saved", {Variant::Bool(wasSaved)});
            };
            try {
                state_->Put(property, L"Value", {Variant::Text(subject)});
                const ExcelPageMarksForNow pageMarks(*state_, workbook_, marks);
                state_->Call(workbook_, L"ExportAsFixedFormat",
                             {Variant::Int(kPdfType), PathValue(temporary), Variant::Int(0),
                              Variant::Bool(true), Variant::Bool(false)});
            } catch (...) {
                try {
                    restore();
                } catch (...) {
                    // The first failure is the one worth telling.
                }
                throw;
            }
            restore();
        });
    }

    void Close() override {
        state_->Call(workbook_, L"Close", {Variant::Bool(false)});
        closed_ = true;
    }

    bool Modified() override { return !Saved(); }

    void SetFileNote(const std::string& name, const std::string& value) override {
        const Remote notes = state_->ReadObject(workbook_, L"CustomDocumentProperties");
        if (const Remote old = Note(notes, name)) state_->Call(old, L"Delete");
        state_->Call(notes, L"Add",
                     {Variant::Text(name), Variant::Bool(false), Variant::Int(kTextProperty),
                      Variant::Text(value)});
        state_->Put(workbook_, L"Saved", {Variant::Bool(false)});
    }

    std::optional<std::string> FileNote(const std::string& name) override {
        const Remote notes = state_->ReadObject(workbook_, L"CustomDocumentProperties");
        const Remote note = Note(notes, name);
        if (!note) return std::nullopt;
        const Variant value = state_->Read(note, L"Value");
        if (auto text = CellText(*value)) return text;
        return std::nullopt;
    }

  private:
    std::wstring TextOf(const wchar_t* member) {
        return WideOf(*state_->Read(workbook_, member)).value_or(L"");
    }

    bool Saved() {
        const Variant saved = state_->Read(workbook_, L"Saved");
        return saved->vt == VT_BOOL ? saved->boolVal != VARIANT_FALSE
                                    : NumberOf(*saved, L"Saved") != 0;
    }

    // The custom property of that name, looked for one by one: asking Item for a missing
    // name is an error that says nothing else.
    Remote Note(const Remote& notes, const std::string& name) {
        const long count = NumberOf(*state_->Read(notes, L"Count"), L"Count");
        for (long i = 1; i <= count; ++i) {
            Remote note = state_->ReadObject(notes, L"Item", {Variant::Int(i)});
            if (WideToWindows1250(WideOf(*state_->Read(note, L"Name")).value_or(L"")) == name) {
                return note;
            }
        }
        return nullptr;
    }

    std::shared_ptr<ExcelState> state_;
    Remote workbook_;
    fs::path copy_;  // the copy a read-only open made, removed once closed
    bool closed_ = false;
};

// A path of its own in the temporary folder for a copy of the file: Excel opens no two
// workbooks of the same name.
fs::path CopyPath(const fs::path& file) {
    static std::atomic<unsigned> made{0};
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    const fs::path base =
        length > 0 ? fs::path(std::wstring(folder, length)) : fs::temp_directory_path();
    return base / (L"txrv-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(++made) + L"-" + file.filename().wstring());
}

class ExcelWorkbooks : public Workbooks {
  public:
    explicit ExcelWorkbooks(std::shared_ptr<ExcelState> state)
        : state_(std::move(state)),
          workbooks_(state_->ReadObject(state_->application, L"Workbooks")) {}

    int Count() override {
        return static_cast<int>(NumberOf(*state_->Read(workbooks_, L"Count"), L"Count"));
    }

    std::unique_ptr<Workbook> Item(int i) override {
        return std::make_unique<ExcelWorkbook>(
            state_, state_->ReadObject(workbooks_, L"Item", {Variant::Int(i)}));
    }

    std::unique_ptr<Workbook> Open(const fs::path& fullPath) override {
        return Load(fullPath, fullPath, false);
    }

    // Excel hands back the workbook it holds open already rather than read the file again,
    // so the file is read from a copy of its own.
    std::unique_ptr<Workbook> OpenReadOnly(const fs::path& fullPath) override {
        const fs::path copy = CopyPath(fullPath);
        std::error_code error;
        if (fs::is_regular_file(fullPath, error)) {
            fs::copy_file(fullPath, copy, fs::copy_options::overwrite_existing, error);
            if (error) {
                throw SpreadsheetError(
                    i18n::Tr("Cannot open {1}: {2}", ProgramName(fullPath), error.message()));
            }
        }
        try {
            return Load(fullPath, copy, true);
        } catch (...) {
            fs::remove(copy, error);
            throw;
        }
    }

    std::unique_ptr<Workbook> New() override {
        return std::make_unique<ExcelWorkbook>(
            state_, state_->Call(workbooks_, L"Add", {Variant::Int(kOneWorksheet)}).object);
    }

  private:
    // Opens `file` (the workbook at `shown`, or a copy of it).
    std::unique_ptr<Workbook> Load(const fs::path& shown, const fs::path& file, bool readOnly) {
        const std::string name = ProgramName(shown);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            throw SpreadsheetError(
                i18n::Tr("Cannot open {1}: {2}", name, IoErrorText(kIoFileNotFound)));
        }
        Remote workbook;
        try {
            RefuseSameName(*state_, file, file.wstring());
            const AlertsOff quiet(*state_);
            // Links to other workbooks are not updated: the statement reads none.
            workbook = state_
                           ->Call(workbooks_, L"Open",
                                  {PathValue(file), Variant::Int(0), Variant::Bool(readOnly)})
                           .object;
            if (!workbook) throw SpreadsheetError(i18n::Tr("Excel did not open it as a workbook"));
            if (!readOnly) RefuseReadOnly(workbook);
        } catch (const OfficeNotAnswering&) {
            throw;
        } catch (const SpreadsheetError& e) {
            throw SpreadsheetError(i18n::Tr("Cannot open {1}: {2}", name, e.what()));
        }
        return std::make_unique<ExcelWorkbook>(state_, std::move(workbook),
                                               readOnly ? file : fs::path());
    }

    // Excel opens a file that someone else holds for reading only; filling it would end in a
    // save that fails, with the copy left open. It is closed again, and the holder named.
    void RefuseReadOnly(const Remote& workbook) {
        const Variant readOnly = state_->Read(workbook, L"ReadOnly");
        if (readOnly->vt != VT_BOOL || readOnly->boolVal == VARIANT_FALSE) return;
        std::string holder;
        try {
            holder = WideToWindows1250(
                WideOf(*state_->Read(workbook, L"WriteReservedBy")).value_or(L""));
        } catch (const OfficeNotAnswering&) {
            throw;
        } catch (const SpreadsheetError&) {
            // Closed below all the same; the reason then names nobody.
        }
        state_->Call(workbook, L"Close", {Variant::Bool(false)});
        if (!holder.empty()) {
            throw SpreadsheetError(i18n::Tr("it is in use by {1}; close it there first", holder));
        }
        throw SpreadsheetError(
            i18n::Tr("it opens for reading only: it is in use elsewhere or may not be written"));
    }

    std::shared_ptr<ExcelState> state_;
    Remote workbooks_;
};

}  // namespace

std::unique_ptr<Workbooks> MakeExcelWorkbooks(std::shared_ptr<ExcelState> state) {
    return std::make_unique<ExcelWorkbooks>(std::move(state));
}

}  // namespace txrv::office::excel
