#pragma once

// Small helpers for the property lists that UNO calls take.

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <filesystem>
#include <initializer_list>
#include <utility>

namespace txrv::office {

// One named property.
inline com::sun::star::beans::PropertyValue Property(const char* name,
                                                     const com::sun::star::uno::Any& value) {
    com::sun::star::beans::PropertyValue property;
    property.Name = rtl::OUString::createFromAscii(name);
    property.Value = value;
    return property;
}

// A property list.
inline com::sun::star::uno::Sequence<com::sun::star::beans::PropertyValue> Properties(
    std::initializer_list<com::sun::star::beans::PropertyValue> properties) {
    return com::sun::star::uno::Sequence<com::sun::star::beans::PropertyValue>(
        properties.begin(), static_cast<sal_Int32>(properties.size()));
}

// The property list with one more at its end.
inline void AddProperty(com::sun::star::uno::Sequence<com::sun::star::beans::PropertyValue>& list,
                        com::sun::star::beans::PropertyValue property) {
    list.realloc(list.getLength() + 1);
    list.getArray()[list.getLength() - 1] = std::move(property);
}

// The export filter for a file name's extension: ".xlsx" Excel 2007 XML, ".ods" the
// office's own format, ".fods" the same as one XML file, anything else (".xls" above all)
// Excel 97-2003.
rtl::OUString FilterFor(const std::filesystem::path& path);

}  // namespace txrv::office
