#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/task/ErrorCodeIOException.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <filesystem>
#include <optional>
#include <rtl/ref.hxx>
#include <string>
#include <system_error>
#include <utility>

#include "office/libreoffice/lock_file_owner.h"
#include "office/libreoffice/save_in_place.h"
#include "office/libreoffice/save_interaction.h"
#include "office/libreoffice/uno_objects.h"
#include "office/libreoffice/uno_page_style.h"
#include "office/libreoffice/uno_properties.h"
#include "office/libreoffice/uno_spreadsheet.h"
#include "office/libreoffice/uno_text.h"
#include "office/office_timeout.h"
#include "office/pdf_file.h"
#include "office/save_target.h"
#include "platform/native_path.h"
#include "platform/new_file.h"

namespace txrv::office {
namespace {

class UnoWorkbook : public Workbook {
  public:
    UnoWorkbook(std::shared_ptr<UnoOffice> office, Reference<css::frame::XModel> model)
        : office_(std::move(office)), model_(std::move(model)) {}

    std::string Name() override {
        return Uno([&] {
            try {
                const rtl::OUString url = model_->getURL();
                if (!url.isEmpty()) return FileNameOfUrl(url);
                Reference<css::frame::XTitle> title(model_, UNO_QUERY_THROW);
                return FromOffice(title->getTitle());
            } catch (const css::lang::DisposedException&) {
                // Closed since the workbooks were counted: it has no name and matches nothing.
                return std::string();
            }
        });
    }

    void Activate() override {
        Uno([&] {
            MakeCurrent(*office_, model_);
            Reference<css::frame::XFrame> frame = ControllerOf(model_)->getFrame();
            // Documents are loaded hidden (see Open); this is where one is shown. A headless
            // office has nothing to show, and bringing windows forward there only costs time.
            if (office_->showWindows) {
                Reference<css::awt::XWindow> window = frame->getContainerWindow();
                window->setVisible(true);
                frame->activate();
                Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
                if (top.is()) top->toFront();
            } else {
                frame->activate();
            }
        });
    }

    std::filesystem::path FullName() override {
        return Uno([&] {
            try {
                return PathOfUrl(model_->getURL());
            } catch (const css::lang::DisposedException&) {
                return std::filesystem::path();
            }
        });
    }

    void SaveAs(const std::filesystem::path& fullPath) override {
        RefuseLockFileNotPlain(fullPath);
        // Never written through another name of the file, nor left half-written: the office
        // writes a new file and renames it over the name, and what a failed save leaves goes.
        std::error_code ec;
        const bool existed = std::filesystem::symlink_status(fullPath, ec).type() !=
                             std::filesystem::file_type::not_found;
        GiveSaveTargetAFileOfItsOwn(fullPath);
        const SaveLeftovers leftovers(fullPath.parent_path(), LockFileOf(fullPath));
        // The user may have changed or replaced the file since the office loaded it, or
        // someone may have opened it since; the office asks before overwriting it, and the
        // answer is no.
        const rtl::Reference<SaveInteraction> interaction(new SaveInteraction);
        try {
            Uno([&] {
                Reference<css::frame::XStorable> storable(model_, UNO_QUERY_THROW);
                const auto properties = Properties(
                    {Property("FilterName", uno::Any(FilterFor(fullPath))),
                     Property("Overwrite", uno::Any(true)),
                     Property(
                         "InteractionHandler",
                         uno::Any(Reference<css::task::XInteractionHandler>(interaction.get())))});
                try {
                    storable->storeAsURL(FileUrlOf(fullPath), properties);
                } catch (const css::task::ErrorCodeIOException& e) {
                    // Said as the system's own failure would be, not in the office's terms.
                    if (const std::optional<std::string> why =
                            SaveWriteFailure(fullPath, SaveSize(fullPath), e.ErrCode)) {
                        throw SpreadsheetError(*why);
                    }
                    throw;
                }
            });
        } catch (const OfficeNotAnswering&) {
            // A slow save would finish later, unseen: its new file goes, so the statement
            // stays as it was.
            leftovers.RemoveNew();
            throw OfficeNotAnswering(i18n::Tr(
                "LibreOffice did not finish saving within {1} s (TXRV_OFFICE_TIMEOUT); the save "
                "was called off and the file on disk is left as it was. On a slow machine run "
                "again or raise TXRV_OFFICE_TIMEOUT; if LibreOffice stays frozen, end it (the "
                "process soffice.bin)",
                OfficeTimeout().count()));
        } catch (const SpreadsheetError&) {
            leftovers.RemoveNew();
            if (interaction->LockedOnSaving()) {
                throw SpreadsheetError(
                    InUse(fullPath,
                          i18n::Tr("another program locked it meanwhile; close it there first")));
            }
            if (!interaction->ChangedOnDisk()) throw;
            throw SpreadsheetError(
                i18n::Tr("the file changed on disk since LibreOffice opened it; close the "
                         "workbook in LibreOffice or load it again, then run again"));
        }
        // The office keeps group and others' write out of its umask; a file of another, or a
        // link put there meanwhile, is left as it is.
        if (!existed) GiveOurFileTheUsersMode(fullPath);
    }

    void ExportPdf(const std::filesystem::path& fullPath, const std::string& subject,
                   const PageMarks& marks) override {
        WritePdfFile(fullPath, [&](const std::filesystem::path& temporary) {
            Uno([&] {
                const Reference<css::document::XDocumentProperties> info =
                    Reference<css::document::XDocumentPropertiesSupplier>(model_, UNO_QUERY_THROW)
                        ->getDocumentProperties();
                const Reference<css::util::XModifiable> modifiable(model_, UNO_QUERY_THROW);
                const bool wasModified = modifiable->isModified() != 0;
                const rtl::OUString ownSubject = info->getSubject();
                // The export takes the subject from the document; the document keeps its own.
                const auto restore = [&] {
                    info->setSubject(ownSubject);
                    modifiable->setModified(wasModified);
                };
                info->setSubject(ToOffice(subject));
                try {
                    const UnoPageMarksForNow pageMarks(model_, marks);
                    Reference<css::frame::XStorable> storable(model_, UNO_QUERY_THROW);
                    storable->storeToURL(
                        FileUrlOf(temporary),
                        Properties({Property("FilterName", uno::Any(rtl::OUString::createFromAscii(
                                                               "calc_pdf_Export"))),
                                    Property("Overwrite", uno::Any(true))}));
                } catch (...) {
                    restore();
                    throw;
                }
                restore();
            });
        });
    }

    void Close() override {
        Uno([&] {
            if (office_->current == model_) MakeCurrent(*office_, {});
            CloseDocument(model_);
        });
    }

    bool Modified() override {
        return Uno([&] {
            return Reference<css::util::XModifiable>(model_, UNO_QUERY_THROW)->isModified() != 0;
        });
    }

    void SetFileNote(const std::string& name, const std::string& value) override {
        Uno([&] {
            const Reference<css::beans::XPropertyContainer> notes = UserProperties();
            const Reference<css::beans::XPropertySet> set(notes, UNO_QUERY_THROW);
            const rtl::OUString key = ToOffice(name);
            if (set->getPropertySetInfo()->hasPropertyByName(key)) notes->removeProperty(key);
            notes->addProperty(key, css::beans::PropertyAttribute::REMOVABLE,
                               uno::Any(ToOffice(value)));
            Reference<css::util::XModifiable>(model_, UNO_QUERY_THROW)->setModified(true);
        });
    }

    std::optional<std::string> FileNote(const std::string& name) override {
        return Uno([&]() -> std::optional<std::string> {
            const Reference<css::beans::XPropertySet> set(UserProperties(), UNO_QUERY_THROW);
            const rtl::OUString key = ToOffice(name);
            if (!set->getPropertySetInfo()->hasPropertyByName(key)) return std::nullopt;
            const uno::Any value = set->getPropertyValue(key);
            rtl::OUString text;
            if (value >>= text) return FromOffice(text);
            // A file format may hand a number back as a number.
            double number = 0;
            if (value >>= number) return NumberText(number);
            return std::nullopt;
        });
    }

  private:
    // About what saving the document at fullPath writes: the file there, else the document's
    // own file, else what a small statement takes.
    std::uintmax_t SaveSize(const std::filesystem::path& fullPath) {
        std::error_code ec;
        std::uintmax_t bytes = std::filesystem::file_size(fullPath, ec);
        if (ec && !model_->getURL().isEmpty()) {
            bytes = std::filesystem::file_size(PathOfUrl(model_->getURL()), ec);
        }
        return ec ? 16 * 1024 : bytes;
    }

    Reference<css::beans::XPropertyContainer> UserProperties() {
        return Reference<css::document::XDocumentPropertiesSupplier>(model_, UNO_QUERY_THROW)
            ->getDocumentProperties()
            ->getUserDefinedProperties();
    }

    std::shared_ptr<UnoOffice> office_;
    Reference<css::frame::XModel> model_;
};

}  // namespace

std::unique_ptr<Workbook> MakeUnoWorkbook(std::shared_ptr<UnoOffice> office,
                                          Reference<css::frame::XModel> model) {
    return std::make_unique<UnoWorkbook>(std::move(office), std::move(model));
}

}  // namespace txrv::office
