/*
 * Turns cell addresses into rectangles and back, and keeps one sheet's cells in a sorted map.
 * ParseAddress splits an address at the colon, has ParsePart read each side into numbers, and
 * tells the form of the address from which of them are zero; AddressText goes the other way with
 * the help of ColumnLetters. Set drops a cell that gets an empty text, so Find, Text and
 * LastUsedRow can take a missing entry for an empty cell.
 */
#include "office/memory/memory_workbook.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <optional>

namespace txrv::office {
namespace {

struct Part {
    int column = 0;  // 0: no letters
    int row = 0;     // 0: no digits
};

// One side of an address: letters, digits, or letters followed by digits.
std::optional<Part> ParsePart(const std::string& text) {
    // Zero marks a missing half: "T" gives column 20 and row 0, "5" gives column 0 and row 5.
    Part part;
    size_t i = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
        const int letter = std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1;
        // Letters count as digits from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28.
        part.column = part.column * 26 + letter;
        // Checked after every letter, so a long run of letters is turned down before the int can
        // overflow.
        if (part.column > kMemoryColumns) return std::nullopt;
        ++i;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        part.row = part.row * 10 + (text[i] - '0');
        if (part.row > kMemoryRows) return std::nullopt;
        ++i;
    }
    // Characters left over, as in "4B" or "$A$1", make the part invalid, and so does an empty
    // side, as in "A1:".
    if (i != text.size() || (part.column == 0 && part.row == 0)) return std::nullopt;
    return part;
}

}  // namespace

CellArea CellAt(int row, int column) { return {row, column, row, column}; }

CellArea ParseAddress(const std::string& address) {
    const auto bad = [&] { return SpreadsheetError("Invalid cell address: " + address); };
    const size_t colon = address.find(':');
    const std::string first = address.substr(0, colon);
    // Without a colon the one part serves as both corners.
    const std::string last = colon == std::string::npos ? first : address.substr(colon + 1);
    const auto a = ParsePart(first);
    const auto b = ParsePart(last);
    if (!a || !b) throw bad();
    CellArea area;
    if (a->column != 0 && a->row != 0 && b->column != 0 && b->row != 0) {
        area = {a->row, a->column, b->row, b->column};
    } else if (colon != std::string::npos && a->row == 0 && b->row == 0) {
        area = {1, a->column, kMemoryRows, b->column};  // whole columns
    } else if (colon != std::string::npos && a->column == 0 && b->column == 0) {
        area = {a->row, 1, b->row, kMemoryColumns};  // whole rows
    } else {
        throw bad();
    }
    // Rows and columns are swapped separately, so "C1:A3" becomes the same area as "A1:C3".
    if (area.firstRow > area.lastRow) std::swap(area.firstRow, area.lastRow);
    if (area.firstColumn > area.lastColumn) std::swap(area.firstColumn, area.lastColumn);
    return area;
}

std::string ColumnLetters(int column) {
    assert(column >= 1);
    std::string letters;
    // There is no zero digit, hence the 1 taken off each time: 28 gives 27 % 26 = 1, "B", then 27
    // / 26 = 1, "A", so "AB".
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return letters;
}

std::string AddressText(const CellArea& area) {
    // The whole sheet also passes the whole-columns test below, so it has to be asked first.
    if (area.WholeSheet()) return "Cells";
    if (area.WholeColumns()) {
        return ColumnLetters(area.firstColumn) + ":" + ColumnLetters(area.lastColumn);
    }
    if (area.firstColumn == 1 && area.lastColumn == kMemoryColumns) {
        return std::to_string(area.firstRow) + ":" + std::to_string(area.lastRow);
    }
    const std::string first = ColumnLetters(area.firstColumn) + std::to_string(area.firstRow);
    if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn) return first;
    return first + ":" + ColumnLetters(area.lastColumn) + std::to_string(area.lastRow);
}

std::string ValueText(const CellValue& value) {
    switch (value.kind) {
        case CellValue::Kind::Text:
        case CellValue::Kind::TextByReference:
            return value.text;
        case CellValue::Kind::Double: {
            char buffer[64];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.number);
            return std::string(buffer, result.ptr);
        }
        case CellValue::Kind::Currency:
            return "0";
    }
    return {};
}

void MemoryWorkbook::Set(int row, int column, const CellValue& value) {
    const bool isText =
        value.kind == CellValue::Kind::Text || value.kind == CellValue::Kind::TextByReference;
    // Only an empty text clears the cell; a zero, as a double or as currency, is stored and counts
    // as content.
    if (isText && value.text.empty()) {
        cells.erase({row, column});
    } else {
        cells[{row, column}] = value;
    }
}

const CellValue* MemoryWorkbook::Find(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

std::string MemoryWorkbook::Text(int row, int column) const {
    const CellValue* value = Find(row, column);
    return value ? ValueText(*value) : std::string();
}

bool MemoryWorkbook::IsHidden(int column) const {
    const auto it = hiddenColumns.find(column);
    return it != hiddenColumns.end() && it->second;
}

int MemoryWorkbook::LastUsedRow() const {
    int last = 0;
    for (const auto& [position, value] : cells) last = std::max(last, position.first);
    return last;
}

}  // namespace txrv::office
