#include <cctype>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <filesystem>
#include <mutex>
#include <rtl/ref.hxx>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "office/libreoffice/load_interaction.h"
#include "office/libreoffice/lock_file_owner.h"
#include "office/libreoffice/uno_objects.h"
#include "office/libreoffice/uno_properties.h"
#include "office/libreoffice/uno_spreadsheet.h"
#include "office/libreoffice/uno_text.h"
#include "office/office_number.h"
#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv::office {
namespace {

// Why the office did not load the document, from the first question it asked on loading.
std::string NotLoaded(const std::filesystem::path& document, LoadInteraction::Question asked) {
    using Question = LoadInteraction::Question;
    const std::string lock = ProgramName(LockFileOf(document).filename());
    switch (asked) {
        case Question::LockedByOthers:
            return InUse(document, i18n::Tr("it is in use elsewhere; close it there first"));
        case Question::LockedByOurselves:
            return i18n::Tr(
                "it is open in another LibreOffice of yours (the lock file {1} names "
                "you on this computer); close it there, then run again",
                lock);
        case Question::LockFileDamaged:
            return i18n::Tr(
                "its lock file {1} is damaged; if nobody has the file open, delete "
                "the lock file, then run again",
                lock);
        case Question::Password:
            return i18n::Tr(
                "it is protected by a password; open it in LibreOffice, remove the "
                "password, save it, then run again");
        case Question::None:
        case Question::Other:
            break;
    }
    return i18n::Tr("LibreOffice did not open it as a workbook");
}

// Where a load goes: a read-only load gets a frame and a document of its own, so that it reads
// the file on disk even when the office holds that file open already, changed or not.
rtl::OUString ReadOnlyTarget(bool readOnly) {
    return rtl::OUString::createFromAscii(readOnly ? "_blank" : "_default");
}

// Held by the office of a pool that is loading a copy of a file.
std::mutex gCopying;

class UnoWorkbooks : public Workbooks {
  public:
    explicit UnoWorkbooks(std::shared_ptr<UnoOffice> office) : office_(std::move(office)) {}

    int Count() override {
        documents_ = Uno([&] { return SpreadsheetDocuments(*office_); });
        return static_cast<int>(documents_.size());
    }

    std::unique_ptr<Workbook> Item(int i) override {
        if (documents_.empty()) Count();
        if (i < 1 || i > static_cast<int>(documents_.size())) {
            throw SpreadsheetError(i18n::Tr("There is no open workbook number {1}", i));
        }
        return MakeUnoWorkbook(office_, documents_[i - 1]);
    }

    std::unique_ptr<Workbook> Open(const std::filesystem::path& fullPath) override {
        return Load(fullPath, Mode::kEdit);
    }

    std::unique_ptr<Workbook> OpenReadOnly(const std::filesystem::path& fullPath) override {
        return Load(fullPath, Mode::kReadOnly);
    }

    // In a pool the offices fill from one template side by side: each takes a copy of its own,
    // since an office holding the file itself would keep the others out by its lock file.
    std::unique_ptr<Workbook> OpenTemplate(const std::filesystem::path& fullPath) override {
        return Load(fullPath, InOfficePool() ? Mode::kCopy : Mode::kEdit);
    }

    std::unique_ptr<Workbook> New() override {
        Reference<css::frame::XModel> model = Uno([&] {
            Reference<css::frame::XComponentLoader> loader(office_->desktop, UNO_QUERY_THROW);
            // Hidden, as every load here: Activate shows it where the office shows windows.
            const Reference<css::lang::XComponent> component = loader->loadComponentFromURL(
                rtl::OUString::createFromAscii("private:factory/scalc"),
                rtl::OUString::createFromAscii("_blank"), 0,
                Properties({Property("Hidden", uno::Any(true))}));
            if (!component.is()) {
                throw SpreadsheetError(i18n::Tr("LibreOffice made no new workbook"));
            }
            return Reference<css::frame::XModel>(component, UNO_QUERY_THROW);
        });
        MakeCurrent(*office_, model);
        return MakeUnoWorkbook(office_, model);
    }

  private:
    // How a file is loaded: held for editing, read only, or as an untitled copy that leaves
    // the file free.
    enum class Mode { kEdit, kReadOnly, kCopy };

    std::unique_ptr<Workbook> Load(const std::filesystem::path& fullPath, Mode mode) {
        const std::string shown = ProgramName(fullPath);
        // The office's own word for a missing file is "type detection failed".
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fullPath, ec)) {
            throw SpreadsheetError(
                i18n::Tr("Cannot open {1}: {2}", shown, IoErrorText(kIoFileNotFound)));
        }
        Reference<css::frame::XModel> model;
        try {
            RefuseLockFileNotPlain(fullPath);
            // The offices of a pool copy one template side by side, and an office locks the
            // file while it reads it and gives up on a file that another holds so: one at a time.
            std::unique_lock<std::mutex> oneAtATime;
            if (mode == Mode::kCopy) oneAtATime = std::unique_lock(gCopying);
            model = Uno([&] { return LoadModel(fullPath, mode); });
        } catch (const OfficeNotAnswering&) {
            throw;
        } catch (const SpreadsheetError& e) {
            throw SpreadsheetError(i18n::Tr("Cannot open {1}: {2}", shown, e.what()));
        }
        MakeCurrent(*office_, model);
        return MakeUnoWorkbook(office_, model);
    }

    // Loads the file with the filter of its extension, no guessing: a text file or a broken
    // file under a workbook's name is refused rather than imported as something else.
    Reference<css::frame::XModel> LoadModel(const std::filesystem::path& fullPath, Mode mode) {
        const bool readOnly = mode == Mode::kReadOnly;
        Reference<css::frame::XComponentLoader> loader(office_->desktop, UNO_QUERY_THROW);
        // A headless office aborts when asked to load a Calc document into a visible
        // frame, and nothing here tells whether it runs headless; Activate shows it.
        const auto load = [&](const Reference<css::task::XInteractionHandler>& questions) {
            auto properties = Properties(
                {Property("Hidden", uno::Any(true)), Property("ReadOnly", uno::Any(readOnly)),
                 Property("AsTemplate", uno::Any(mode == Mode::kCopy)),
                 Property("FilterName", uno::Any(FilterFor(fullPath))),
                 Property("MacroExecutionMode",
                          uno::Any(css::document::MacroExecMode::NEVER_EXECUTE))});
            if (questions.is()) {
                AddProperty(properties, Property("InteractionHandler", uno::Any(questions)));
            }
            return loader->loadComponentFromURL(FileUrlOf(fullPath),
                                                ReadOnlyTarget(mode != Mode::kEdit), 0, properties);
        };
        Reference<css::lang::XComponent> component = load({});
        if (!component.is()) {
            // Loaded again, answering no to every question, to tell the user what stopped it.
            const rtl::Reference<LoadInteraction> questions(new LoadInteraction);
            const Reference<css::lang::XComponent> again = load(questions.get());
            if (again.is()) CloseDocument(again);
            throw SpreadsheetError(NotLoaded(fullPath, questions->Asked()));
        }
        Reference<css::sheet::XSpreadsheetDocument> document(component, UNO_QUERY);
        if (!document.is()) {
            CloseDocument(component);
            throw SpreadsheetError(i18n::Tr("it is not a spreadsheet"));
        }
        // The office opens a file that someone else holds for reading only, without a word;
        // filling it would end in a save that fails, with the copy left open.
        if (!readOnly &&
            Reference<css::frame::XStorable>(component, UNO_QUERY_THROW)->isReadonly()) {
            CloseDocument(component);
            throw SpreadsheetError(InUse(fullPath, i18n::Tr("it opens for reading only: it is "
                                                            "in use elsewhere or may not be "
                                                            "written")));
        }
        return Reference<css::frame::XModel>(component, UNO_QUERY_THROW);
    }

    std::shared_ptr<UnoOffice> office_;
    std::vector<Reference<css::frame::XModel>> documents_;
};

}  // namespace

void CloseDocument(const Reference<uno::XInterface>& document) {
    Reference<css::util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is()) {
        closeable->close(true);
    } else {
        Reference<css::lang::XComponent>(document, UNO_QUERY_THROW)->dispose();
    }
}

rtl::OUString FilterFor(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".xlsx") return "Calc MS Excel 2007 XML";
    if (extension == ".ods") return "calc8";
    if (extension == ".fods") return "OpenDocument Spreadsheet Flat XML";
    return "MS Excel 97";
}

std::unique_ptr<Workbooks> MakeUnoWorkbooks(std::shared_ptr<UnoOffice> office) {
    return std::make_unique<UnoWorkbooks>(std::move(office));
}

}  // namespace txrv::office
