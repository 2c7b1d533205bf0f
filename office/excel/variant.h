#pragma once

// Owning wrappers of the automation values: a VARIANT cleared on every way out, and the
// two-dimensional blocks a range's Value gives. Interface pointers never travel in these;
// see remote_object.h for those.

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oaidl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace txrv::office::excel {

class Variant {
  public:
    Variant() { VariantInit(&value_); }
    ~Variant();
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant other) noexcept;

    static Variant Int(long number);
    static Variant Double(double number);
    // The automation true is VARIANT_TRUE (-1), never 1.
    static Variant Bool(bool value);
    // A wide string from Windows-1250 bytes.
    static Variant Text(std::string_view programText);
    static Variant Wide(std::wstring_view text);
    // A string passed by reference: the variant points at a string it owns.
    static Variant TextByReference(std::string_view programText);
    static Variant CurrencyZero();
    // An optional argument left out.
    static Variant Missing();

    VARIANT* get() { return &value_; }
    const VARIANT& operator*() const { return value_; }
    const VARIANT* operator->() const { return &value_; }
    // Hands the content over, leaving this empty.
    VARIANT Detach();

  private:
    VARIANT value_;
    BSTR referenced_ = nullptr;  // the string of TextByReference
};

// A wide string from a VT_BSTR value; nullopt for any other type.
std::optional<std::wstring> WideOf(const VARIANT& value);

// The cells of a block as Excel hands them: rows by columns, both from 1.
struct CellGrid {
    int rows = 0;
    int columns = 0;
    std::vector<Variant> cells;  // row by row
    const Variant& At(int row, int column) const {
        return cells[static_cast<size_t>((row - 1) * columns + column - 1)];
    }
};

// The two-dimensional array a range's Value gives for several cells (rows the first
// dimension); one value makes a grid of one cell.
CellGrid GridOf(const VARIANT& value);

}  // namespace txrv::office::excel
