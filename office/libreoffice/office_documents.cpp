#include "office/libreoffice/office_documents.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <vector>

#include "office/libreoffice/office_connection.h"
#include "office/libreoffice/office_watchdog.h"
#include "office/libreoffice/uno_properties.h"
#include "office/libreoffice/uno_spreadsheet.h"
#include "office/libreoffice/uno_text.h"
#include "office/spreadsheet.h"

namespace txrv::office {
namespace {

namespace css = com::sun::star;
namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

}  // namespace

void CreateEmptyWorkbook(const std::filesystem::path& fullPath, const std::string& password) {
    const auto office = ConnectOffice();
    const OfficeCall call;
    try {
        auto desktop = css::frame::Desktop::create(office);
        Reference<css::lang::XComponent> document = desktop->loadComponentFromURL(
            "private:factory/scalc", "_blank", 0, Properties({Property("Hidden", uno::Any(true))}));
        try {
            auto properties = Properties({Property("FilterName", uno::Any(FilterFor(fullPath))),
                                          Property("Overwrite", uno::Any(true))});
            if (!password.empty()) {
                AddProperty(properties, Property("Password", uno::Any(ToOffice(password))));
            }
            Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
                ->storeToURL(FileUrlOf(fullPath), properties);
        } catch (...) {
            CloseDocument(document);
            throw;
        }
        CloseDocument(document);
    } catch (const uno::Exception& e) {
        if (call.Overran()) ThrowOfficeNotAnswering();
        throw SpreadsheetError(Describe(e));
    }
}

int CloseWorkbooksIn(const std::filesystem::path& folder) {
    const auto office = ConnectOffice();
    const OfficeCall call;
    try {
        rtl::OUString prefix = FileUrlOf(folder);
        if (!prefix.endsWith("/")) prefix += "/";
        auto desktop = css::frame::Desktop::create(office);
        std::vector<Reference<css::frame::XModel>> inFolder;
        auto components = desktop->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
            try {
                if (model.is() && model->getURL().startsWith(prefix)) inFolder.push_back(model);
            } catch (const css::lang::DisposedException&) {
                // closed by someone else meanwhile
            }
        }
        for (const auto& model : inFolder) CloseDocument(model);
        return static_cast<int>(inFolder.size());
    } catch (const uno::Exception& e) {
        if (call.Overran()) ThrowOfficeNotAnswering();
        throw SpreadsheetError(Describe(e));
    }
}

}  // namespace txrv::office
