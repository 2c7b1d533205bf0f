#pragma once

// Document chores outside the statement run, for tests and tools: make an empty workbook
// file, copy a workbook into another format, close the documents of a folder, look at an
// open document's columns and notes. Each works
// through the office on this user's pipe and throws SpreadsheetError when it does not answer
// or refuses.

#include <filesystem>
#include <string>
#include <vector>

namespace txrv::office {

// Stores a new empty Calc workbook at the full path (the extension picks the format as
// SaveAs does), protected by the password when one is given, and closes it again.
void CreateEmptyWorkbook(const std::filesystem::path& fullPath, const std::string& password = "");

// Stores a copy of the workbook file at the full path, in the format the copy's extension
// picks as for CreateEmptyWorkbook: the file as it stands on disk, loaded hidden and for
// reading only, and closed again.
void ExportWorkbook(const std::filesystem::path& workbook, const std::filesystem::path& copy);

// Closes, without saving, every open document whose file lies in the folder or below it.
// Returns how many were closed.
int CloseWorkbooksIn(const std::filesystem::path& folder);

// A column of a sheet as the office keeps it: its width (in hundredths of a millimetre) and
// whether it is shown.
struct ColumnLayout {
    int width = 0;
    bool shown = true;
    bool operator==(const ColumnLayout&) const = default;
};

// What follows works on the first sheet of the open document whose file is at the full path,
// and throws SpreadsheetError when no such document is open.

// The sheet's columns (from 0).
std::vector<ColumnLayout> ColumnsOfOpenDocument(const std::filesystem::path& fullPath,
                                                const std::vector<int>& columns);

// The heights of the sheet's rows (from 0), in hundredths of a millimetre.
std::vector<int> RowHeightsOfOpenDocument(const std::filesystem::path& fullPath,
                                          const std::vector<int>& rows);

// Puts a note (Windows-1250) on the cell (row and column from 1).
void PutNoteIntoOpenDocument(const std::filesystem::path& fullPath, int row, int column,
                             const std::string& text);

// The sheet's notes, each as "row,column: text".
std::vector<std::string> NotesOfOpenDocument(const std::filesystem::path& fullPath);

}  // namespace txrv::office
