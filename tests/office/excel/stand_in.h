#pragma once

// A stand-in for Excel's automation objects (Application, Workbooks, Workbook, Range and the
// few objects between them), for the tests of the Excel backend: late-bound members looked up
// by their English names in any letter case, every call recorded with the types of its
// arguments, and failures on demand. A test fixture, never shipped.
//
// Workbooks are MemoryWorkbook sheets; their files on disk are plain cell lists (WriteBook /
// ReadBook), so that the stand-in in another process meets the same files.
//
// As the object model documents: Application.Cells takes no put (a value goes to the range it
// gives, through Value or Value2); Value gives a number of a currency-formatted cell (a format
// naming "zł" or "[$") as Currency, four decimals, Value2 the double; no two workbooks of one
// file name are open at once (Open and SaveAs refuse, whatever the folders).
//
// The call log has one line per call: "Object.Member how(arguments)", `how` being read
// (method or property get), get, put or call; the arguments in the order a script writes
// them, each as its type and value: I4:2, R8:1.5, BOOL:-1, BSTR:text (Windows-1250),
// &BSTR:text (by reference), CY:0, MISSING. A put whose value is not named
// DISPID_PROPERTYPUT, or a name looked up in a locale other than 1033, is refused and
// logged with "!unnamed" or "!locale".
//
// Controls, as members of the application so that they reach a stand-in in another process:
//   StandInCalls            read: the log, one call a line ("\n"), then empties it
//   StandInFailOn(m, d)     every later call of member m fails with the description d
//   StandInRejectNext(n)    the next n calls answer RPC_E_CALL_REJECTED
//   StandInEditCell(n)      the next n calls answer E_FAIL, as while the user edits a cell
//   StandInHangOn(m)        the next call of member m waits (StandInRelease or 60 s)
//   StandInAddOpen(path)    opens the file at the path, as someone before the run did
//   StandInHoldBy(path, w)  the file opens for reading only, written-reserved by w
//   StandInSyncFolder(f, a) the workbooks of files under folder f answer FullName with the web
//                           address a and the rest of the path, as in a synced cloud folder
//   StandInReset            closes every workbook and forgets the log and the orders above
//   StandInQuit             a local server ends
// Control calls are not logged.

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oaidl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "office/memory/memory_workbook.h"

namespace txrv::office::testing {

inline constexpr const wchar_t* kStandInProgId = L"TxrvStandIn.Application";
// {6E1C5A3B-2F47-4C1D-9B8E-7A2D4F6C0E11}
inline constexpr CLSID kStandInClsid = {
    0x6e1c5a3b, 0x2f47, 0x4c1d, {0x9b, 0x8e, 0x7a, 0x2d, 0x4f, 0x6c, 0x0e, 0x11}};

class StandInWorld;

// A new world and its application object (one reference). The world lives as long as any
// of its objects.
IDispatch* NewStandInApplication();

// A class factory that gives the application object of one world to every caller; `onLast`
// is called when the last object of that world is released (a local server then ends).
IClassFactory* NewStandInFactory(IDispatch* application);

// True once a stand-in of this process was told StandInQuit.
bool StandInQuitting();

// The number of stand-in objects alive in this process.
long LiveStandInObjects();

// Registers the ProgID (the stand-in's own, or another such as Excel's in a wine prefix of a
// test's own) and the class under HKLM (wine ignores the user's classes), with the local server
// when given.
void RegisterStandIn(const std::filesystem::path& localServer = {},
                     const wchar_t* progId = kStandInProgId);

// A workbook file as the stand-in reads and writes it.
void WriteBook(const std::filesystem::path& file, const MemoryWorkbook& book);
MemoryWorkbook ReadBook(const std::filesystem::path& file);

}  // namespace txrv::office::testing
