/*
 * Builds, copies and frees VARIANT values and unpacks arrays into cells that own their content.
 * The factories start from an empty Variant and set the type tag together with the member it
 * selects. A by-reference string takes both members: value_ points at referenced_ inside the same
 * object, so whatever moves or swaps the members must aim that pointer again. GridOf copies what
 * it reads, so the grid does not depend on the source value.
 */
#include "office/excel/variant.h"

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oleauto.h>

#include <utility>

#include "text/wide_text.h"

namespace txrv::office::excel {

Variant::Variant(const Variant& other) {
    // VariantCopy clears its destination first, and the assignment swaps this value into a
    // temporary that clears it, so it must be a valid empty variant by then.
    VariantInit(&value_);
    if (other.referenced_) {
        *this = TextByReference(WideToWindows1250(other.referenced_));
    } else {
        VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
    }
}

Variant::~Variant() {
    VariantClear(&value_);
    SysFreeString(referenced_);
}

Variant::Variant(Variant&& other) noexcept : value_(other.value_), referenced_(other.referenced_) {
    // The source is emptied so that its destructor does not free what now belongs here.
    VariantInit(&other.value_);
    other.referenced_ = nullptr;
    if (referenced_) value_.pbstrVal = &referenced_;  // the reference follows its string
}

// The parameter is already a copy or a moved value, so the old content leaves in it and is freed
// when it is destroyed.
Variant& Variant::operator=(Variant other) noexcept {
    std::swap(value_, other.value_);
    std::swap(referenced_, other.referenced_);
    // After the swap each pointer still aims at the other object's string member, so both are set
    // again.
    if (referenced_) value_.pbstrVal = &referenced_;
    if (other.referenced_) other.value_.pbstrVal = &other.referenced_;
    return *this;
}

VARIANT Variant::Detach() {
    VARIANT out = value_;
    // Initialised, not cleared: the content now belongs to the caller, who must clear it.
    VariantInit(&value_);
    return out;
}

Variant Variant::Int(long number) {
    Variant v;
    v.value_.vt = VT_I4;
    v.value_.lVal = number;
    return v;
}

Variant Variant::Double(double number) {
    Variant v;
    v.value_.vt = VT_R8;
    v.value_.dblVal = number;
    return v;
}

Variant Variant::Bool(bool value) {
    Variant v;
    v.value_.vt = VT_BOOL;
    v.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

Variant Variant::Wide(std::wstring_view text) {
    Variant v;
    v.value_.vt = VT_BSTR;
    v.value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}

Variant Variant::Text(std::string_view programText) { return Wide(Windows1250ToWide(programText)); }

Variant Variant::TextByReference(std::string_view programText) {
    Variant v;
    const std::wstring wide = Windows1250ToWide(programText);
    // VariantClear leaves what a reference points at alone: the string is freed with the
    // variant.
    v.referenced_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    v.value_.vt = VT_BYREF | VT_BSTR;
    v.value_.pbstrVal = &v.referenced_;
    return v;
}

Variant Variant::CurrencyZero() {
    Variant v;
    v.value_.vt = VT_CY;
    v.value_.cyVal.int64 = 0;
    return v;
}

Variant Variant::Missing() {
    Variant v;
    v.value_.vt = VT_ERROR;
    v.value_.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

std::optional<std::wstring> WideOf(const VARIANT& value) {
    if (value.vt != VT_BSTR) return std::nullopt;
    // A null BSTR counts as an empty string, with length 0. The explicit length also keeps nulls
    // inside the text.
    return std::wstring(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal));
}

CellGrid GridOf(const VARIANT& value) {
    CellGrid grid;
    // Anything but a two-dimensional array of VARIANTs, including an array of another element type
    // or rank, is copied whole into a single cell.
    if (!(value.vt & VT_ARRAY) || (value.vt & VT_TYPEMASK) != VT_VARIANT || !value.parray ||
        SafeArrayGetDim(value.parray) != 2) {
        grid.rows = grid.columns = 1;
        Variant one;
        VariantCopy(one.get(), const_cast<VARIANT*>(&value));
        grid.cells.push_back(std::move(one));
        return grid;
    }
    SAFEARRAY* array = value.parray;
    // These starting bounds describe empty dimensions, so bounds that cannot be read give no
    // cells.
    LONG rowLow = 0, rowHigh = -1, columnLow = 0, columnHigh = -1;
    SafeArrayGetLBound(array, 1, &rowLow);
    SafeArrayGetUBound(array, 1, &rowHigh);
    SafeArrayGetLBound(array, 2, &columnLow);
    SafeArrayGetUBound(array, 2, &columnHigh);
    grid.rows = static_cast<int>(rowHigh - rowLow + 1);
    grid.columns = static_cast<int>(columnHigh - columnLow + 1);
    grid.cells.resize(static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns));
    // Indices in the order of the dimensions, as a script's array(row, column).
    for (LONG row = rowLow; row <= rowHigh; ++row) {
        for (LONG column = columnLow; column <= columnHigh; ++column) {
            LONG index[2] = {row, column};
            // The lower bounds are subtracted, so any base works: with bounds from 1 and 3
            // columns, row 2, column 1 is cell 3, where At(2, 1) looks.
            Variant& cell = grid.cells[static_cast<size_t>((row - rowLow) * grid.columns +
                                                           (column - columnLow))];
            SafeArrayGetElement(array, index, cell.get());
        }
    }
    return grid;
}

}  // namespace txrv::office::excel
