/*
 * Plays the part of Excel in tests: COM objects that answer late-bound calls as Excel's object
 * model does, over in-memory workbooks. GetIDsOfNames turns a member name into a DISPID, Invoke
 * logs the call and applies any arranged failure, and the object's own Member then does the work,
 * often returning a new object for the next step of the chain. The objects of one application
 * share one StandInWorld, whose mutex Invoke holds while a member runs. Members whose names begin
 * with StandIn steer that world from a test and skip the log and the failures. Workbooks reach the
 * disk through WriteBook and come back through ReadBook, in a plain text form of their own.
 */
#include "tests/office/excel/stand_in.h"

#include <oleauto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cwctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "text/wide_text.h"

namespace txrv::office::testing {
namespace {

namespace fs = std::filesystem;

// Goes up and down in StandInObject's constructor and destructor, so class factories are not
// counted. Atomic because it is changed and read without a world's mutex.
std::atomic<long> gLive{0};
// Set by StandInQuit and read through StandInQuitting. It belongs to the process and not to a
// world, so StandInReset leaves it as it is.
std::atomic<bool> gQuitting{false};

// Folds one wchar_t at a time, so the result has the length of the input; FullNameOf relies on
// that when it cuts the original path by the length of a lower-case folder. Letters outside ASCII
// follow the C locale in force.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Every member name any stand-in object knows, by its DISPID (the position here + 1).
const std::vector<std::wstring>& MemberNames() {
    // Visible has DISPID 1, ScreenUpdating 2, and so on. A new name needs a branch in some
    // object's Member as well, or, if it begins with StandIn, in Control; without one the name
    // resolves but the call ends in DISP_E_MEMBERNOTFOUND.
    static const std::vector<std::wstring> names = {L"Visible",
                                                    L"ScreenUpdating",
                                                    L"DisplayAlerts",
                                                    L"Workbooks",
                                                    L"Cells",
                                                    L"Range",
                                                    L"Columns",
                                                    L"Selection",
                                                    L"ActiveSheet",
                                                    L"Count",
                                                    L"Item",
                                                    L"Open",
                                                    L"Add",
                                                    L"Name",
                                                    L"FullName",
                                                    L"Activate",
                                                    L"SaveAs",
                                                    L"Close",
                                                    L"Saved",
                                                    L"ReadOnly",
                                                    L"WriteReservedBy",
                                                    L"CustomDocumentProperties",
                                                    L"BuiltinDocumentProperties",
                                                    L"ExportAsFixedFormat",
                                                    L"Value",
                                                    L"Value2",
                                                    L"Delete",
                                                    L"UsedRange",
                                                    L"Text",
                                                    L"Select",
                                                    L"EntireColumn",
                                                    L"AutoFit",
                                                    L"Hidden",
                                                    L"NumberFormat",
                                                    L"Row",
                                                    L"Rows",
                                                    L"Worksheets",
                                                    L"PageSetup",
                                                    L"Orientation",
                                                    L"Zoom",
                                                    L"FitToPagesWide",
                                                    L"FitToPagesTall",
                                                    L"PrintTitleRows",
                                                    L"LeftHeader",
                                                    L"CenterHeader",
                                                    L"RightHeader",
                                                    L"LeftFooter",
                                                    L"CenterFooter",
                                                    L"RightFooter",
                                                    L"Interior",
                                                    L"Color",
                                                    L"StandInCalls",
                                                    L"StandInFailOn",
                                                    L"StandInRejectNext",
                                                    L"StandInEditCell",
                                                    L"StandInHangOn",
                                                    L"StandInRelease",
                                                    L"StandInAddOpen",
                                                    L"StandInHoldBy",
                                                    L"StandInSyncFolder",
                                                    L"StandInReset",
                                                    L"StandInQuit"};
    return names;
}

// Reads text passed by value, by reference, or inside a referenced VARIANT. A null BSTR is a valid
// empty string in COM and gives an empty text, and so does a value of any other type: numbers are
// not converted.
std::wstring Wide(const VARIANT& v) {
    const VARIANT* value = &v;
    // One level of reference is followed; the checks below then look at the inner value.
    if (v.vt == (VT_BYREF | VT_VARIANT)) value = v.pvarVal;
    if (value->vt == VT_BSTR) return value->bstrVal ? value->bstrVal : L"";
    if (value->vt == (VT_BYREF | VT_BSTR)) return *value->pbstrVal ? *value->pbstrVal : L"";
    return {};
}

// Converts as OLE Automation does: the text "2" gives 2 and VARIANT_TRUE gives -1, which is why
// callers test flags with != 0. What cannot be converted gives 0, so an optional argument passed
// as missing counts as 0 or false.
long Whole(const VARIANT& value) {
    VARIANT number;
    VariantInit(&number);
    // The result goes into a VARIANT of its own, so the caller's argument keeps its type and value
    // for whoever reads it next.
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&value), 0, VT_I4))) return 0;
    return number.lVal;
}

// Writes the type beside the value, so that a test on the log can tell apart calls that differ
// only in how an argument was passed: 56 as a long is "I4:56", as a double "R8:56". Text by value
// and by reference differ by the leading "&".
std::string Describe(const VARIANT& value) {
    switch (value.vt) {
        case VT_I2:
            return "I2:" + std::to_string(value.iVal);
        case VT_I4:
            return "I4:" + std::to_string(value.lVal);
        // The stream keeps its default six significant digits: 1200.25 is logged in full,
        // 1234567.5 as 1.23457e+06.
        case VT_R8: {
            std::ostringstream text;
            text << "R8:" << value.dblVal;
            return text.str();
        }
        // VARIANT_TRUE is -1, so true is logged as "BOOL:-1".
        case VT_BOOL:
            return "BOOL:" + std::to_string(value.boolVal);
        case VT_BSTR:
            return "BSTR:" + WideToWindows1250(Wide(value));
        case VT_BYREF | VT_BSTR:
            return "&BSTR:" + WideToWindows1250(Wide(value));
        case VT_CY:
            // The raw integer, which holds ten-thousandths: 1.5 is logged as "CY:15000".
            return "CY:" + std::to_string(value.cyVal.int64);
        case VT_ERROR:
            // Automation passes an omitted optional argument as this error code.
            return value.scode == DISP_E_PARAMNOTFOUND ? "MISSING" : "ERROR";
        default:
            // Types without a case show their number alone; an empty VARIANT is "VT0".
            return "VT" + std::to_string(value.vt);
    }
}

// The new BSTR belongs to whoever receives the VARIANT, and VariantClear frees it. What `out` held
// before is overwritten without being freed, so it must come in empty. The explicit length keeps
// null characters inside the text.
void SetText(VARIANT* out, const std::wstring& text) {
    out->vt = VT_BSTR;
    out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// VARIANT_TRUE has all bits set; a plain 1 would fail a caller's comparison with it.
void SetBool(VARIANT* out, bool value) {
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetLong(VARIANT* out, long value) {
    out->vt = VT_I4;
    out->lVal = value;
}

// `asCurrency`: a number is given as Currency (Value of a currency-formatted cell).
void SetCellValue(VARIANT* out, const CellValue* value, bool asCurrency = false) {
    // `out` is not touched, so an empty cell reads as VT_EMPTY only because the caller hands in an
    // initialized VARIANT.
    if (!value) return;  // VT_EMPTY
    switch (value->kind) {
        case CellValue::Kind::Text:
        // How a text was put makes no difference when it is read: both kinds come back as a plain
        // BSTR.
        case CellValue::Kind::TextByReference:
            SetText(out, Windows1250ToWide(value->text));
            return;
        case CellValue::Kind::Double:
            // Currency holds the number times 10000, so 300 becomes 3000000. A number too large
            // for that makes the conversion fail, and the cell is given as a double below.
            if (asCurrency && SUCCEEDED(VarCyFromR8(value->number, &out->cyVal))) {
                out->vt = VT_CY;  // four decimals, rounded
                return;
            }
            out->vt = VT_R8;
            out->dblVal = value->number;
            return;
        // Zero is the one Currency value a cell can hold: PutValue refuses others, and ReadBook
        // restores this kind with CurrencyZero.
        case CellValue::Kind::Currency:
            out->vt = VT_CY;
            out->cyVal.int64 = 0;
            return;
    }
}

// Whether the cell's number format is a currency's (the last format set on it names one), for
// which Value gives Currency.
bool CurrencyFormatted(const MemoryWorkbook& sheet, int row, int column) {
    // The list is gone through to its end because formats are appended and not replaced: each
    // later one that covers the cell overrules the earlier. A currency format on a column followed
    // by "0.00" on one of its cells gives false for that cell.
    bool currency = false;
    for (const auto& [area, code] : sheet.numberFormats) {
        if (row >= area.firstRow && row <= area.lastRow && column >= area.firstColumn &&
            column <= area.lastColumn) {
            // Codes are kept in Windows-1250, where these two bytes spell the Polish currency
            // sign; "[$" opens Excel's own currency tag.
            currency = code.find("z\xB3") != std::string::npos ||
                       code.find("[$") != std::string::npos;
        }
    }
    return currency;
}

// A failure of a member as Excel reports one: DISP_E_EXCEPTION with a description.
struct Refusal {
    // Thrown by Member and Control, caught in Invoke and turned into the call's HRESULT by Refuse.
    // With a code other than DISP_E_EXCEPTION the description is not passed on.
    HRESULT result = DISP_E_EXCEPTION;
    std::wstring description;
};

// One cell of the sheet; Excel refuses one outside it.
CellArea SheetCell(int row, int column) {
    // Rows and columns count from 1, as in Excel, and the limits themselves are still inside the
    // sheet.
    if (row < 1 || row > kMemoryRows || column < 1 || column > kMemoryColumns) {
        throw Refusal{DISP_E_EXCEPTION, L"Nieprawid\u0142owa kom\u00F3rka"};
    }
    return CellAt(row, column);
}

// One open workbook.
struct Book {
    // Its texts are in Windows-1250 while the strings around it are wide, so the members convert
    // on the way in and out.
    MemoryWorkbook sheet;
    std::wstring fullName;  // empty until saved
    // PutValue turns it false, a SaveAs that succeeds turns it true, and a put of Saved sets it
    // either way. A client can thus mark a changed workbook as saved.
    bool saved = true;
    bool readOnly = false;
    // Copied from the world's holders when the file is opened, and given as WriteReservedBy; empty
    // when nobody holds the file.
    std::wstring holder;
    std::map<std::wstring, std::wstring> builtin;  // built-in document properties
    // The sheet's PageSetup: lower-case member → the value put, as text ("2", "0", "&P").
    std::map<std::wstring, std::wstring> pageSetup;
    std::wstring sheetName = L"Arkusz1";
};

// The parts of a header and footer, in the order the stand-in's PDF lists them.
constexpr const wchar_t* kPageParts[] = {L"leftheader", L"centerheader", L"rightheader",
                                         L"leftfooter", L"centerfooter", L"rightfooter"};

}  // namespace

// The state behind one application object and every object reached from it. Each of them holds it
// by shared_ptr, so it lasts until the last is released. Its methods take no lock: they are called
// from members that Invoke runs with the mutex held, and locking again would deadlock, as
// std::mutex is not recursive.
class StandInWorld {
  public:
    std::mutex mutex;
    // In order of opening. Workbooks.Item(1) is open[0], and Close makes the last one left active.
    std::vector<std::shared_ptr<Book>> open;
    // Null while no workbook is open; Require turns that into a refusal.
    std::shared_ptr<Book> active;
    bool visible = false;
    // Decides in SaveAs whether an existing file may be replaced. StandInReset puts it back to
    // true.
    bool displayAlerts = true;
    // One line a call, such as "Workbook.Saved put(BOOL:-1)". Reading it with StandInCalls empties
    // it, so a test sees what came since its last reading.
    std::vector<std::string> calls;
    // An entry stays until StandInReset and is matched by member name alone: one for "close" fails
    // that member on whatever object it is called.
    std::map<std::wstring, std::wstring> failures;  // lower-case member → description
    // Calls still to be answered with RPC_E_CALL_REJECTED. These are used up before editingFor
    // begins to count.
    int rejectNext = 0;
    int editingFor = 0;  // calls still turned away with E_FAIL, as while a cell is edited
    // Works once: Invoke clears it when the member is called, and only that call waits.
    std::wstring hangOn;  // lower-case member
    // StandInHangOn clears it, StandInRelease sets it. Kept as a flag beside the condition
    // variable so that a release that comes before the wait has begun is not lost.
    bool released = false;
    std::condition_variable releasedChanged;
    std::map<std::wstring, std::wstring> holders;  // file → who holds it
    std::map<std::wstring, std::wstring> synced;   // folder (lower case) → its web address

    // The full name as Excel gives it: a file in a folder a cloud service keeps in sync by
    // its web address (the folder's, then the rest of the path with "/" and %20), any other
    // by its path.
    std::wstring FullNameOf(const Book& book) const {
        // A workbook not saved yet has no path; its bare name, such as Zeszyt1, stands for it.
        if (book.fullName.empty()) return Windows1250ToWide(book.sheet.name);
        const std::wstring lower = Lower(book.fullName);
        for (const auto& [folder, address] : synced) {
            // The backslash keeps a synced folder c:\dane from claiming c:\dane2\a.xls. Keys are
            // therefore stored without a final backslash. Of two nested folders the outer one is
            // found first, as the map sorts the shorter name before the longer.
            if (lower.rfind(folder + L"\\", 0) != 0) continue;
            std::wstring web = address;
            // Cut from the path as it was spelled, so letter case survives: below c:\dane,
            // C:\Dane\Rok 1\a.xls adds "Rok%201/a.xls" to the address. No slash is put between the
            // two, so the address has to end in one.
            for (wchar_t c : book.fullName.substr(folder.size() + 1)) {
                web += c == L'\\' ? L"/" : c == L' ' ? L"%20" : std::wstring(1, c);
            }
            return web;
        }
        return book.fullName;
    }
    // Raised before use, so the first new workbook is Zeszyt1. StandInReset does not set it back,
    // and later names go on from there.
    int newBooks = 0;

    // Reads the file afresh from disk and makes the workbook the active one. Whether the file
    // exists and whether its name is taken is not asked here: Workbooks.Open checks both first,
    // StandInAddOpen neither.
    std::shared_ptr<Book> OpenFile(const fs::path& file, bool readOnly) {
        auto book = std::make_shared<Book>();
        book->sheet = ReadBook(file);
        book->fullName = file.wstring();
        book->sheet.name = WideToWindows1250(file.filename().wstring());
        book->readOnly = readOnly;
        // A held file opens read-only even when that was not asked for. The lookup is by the whole
        // path without regard to case, so StandInHoldBy must name the file by the same path that
        // is opened.
        if (auto held = holders.find(Lower(file.wstring())); held != holders.end()) {
            book->readOnly = true;
            book->holder = held->second;
        }
        open.push_back(book);
        active = book;
        return book;
    }

    // An open workbook other than `self` whose name is the file name of `file` while it is
    // not `file` itself: Excel holds no two workbooks of one name.
    std::shared_ptr<Book> NameTaken(const fs::path& file, const Book* self = nullptr) {
        // With C:\a\X.xls open, C:\b\x.xls returns that workbook, while C:\a\x.xls returns null,
        // being the same file.
        const std::wstring name = Lower(file.filename().wstring());
        for (const auto& book : open) {
            // SaveAs passes its own workbook here: its present name must not stand in the way of
            // saving it again or in another folder.
            if (book.get() == self) continue;
            if (Lower(Windows1250ToWide(book->sheet.name)) != name) continue;
            // A new workbook has an empty full name, which equals no path, so its name alone is
            // enough to block a file called the same.
            if (Lower(book->fullName) != Lower(file.wstring())) return book;
        }
        return nullptr;
    }

    // For members that act on the active workbook without naming it, such as Range or Selection.
    // The pointer it returns is not null.
    std::shared_ptr<Book> Require() {
        if (!active) throw Refusal{DISP_E_EXCEPTION, L"Brak aktywnego skoroszytu"};
        return active;
    }
};

namespace {

// IUnknown for one interface, counting references; deleted with the last. COM interfaces have
// no virtual destructor: Release deletes through this class, whose destructor is.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface>
class Counted : public Interface {
  public:
    virtual ~Counted() = default;
    // Any other interface gets E_NOINTERFACE and a null pointer, as COM asks; a caller must not
    // find an old value there after a failure.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
            *out = static_cast<Interface*>(this);
            // The pointer handed out is a reference of its own, which the caller releases.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is taken from the decrement itself and not read again: so exactly one
        // thread sees zero, and nothing touches the object's memory after the delete.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

  private:
    // Starts at one, the creator's reference. An object can therefore be handed to a caller
    // without AddRef, as Return does.
    std::atomic<ULONG> references_{1};
};

// The base of every stand-in object: IDispatch by member names, the log, the failures.
class StandInObject : public Counted<IDispatch> {
  public:
    // `kind` is the object's name in the log, "Range" or "Workbook".
    StandInObject(std::shared_ptr<StandInWorld> world, const char* kind)
        : world_(std::move(world)), kind_(kind) {
        ++gLive;
    }
    ~StandInObject() override { --gLive; }

    // No type information is offered, so a client has to work late-bound, through GetIDsOfNames
    // and Invoke.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        // One name a call: names of arguments cannot be looked up, so arguments go by position.
        if (count != 1) return E_INVALIDARG;
        const std::wstring name = Lower(names[0]);
        // 1033 is US English. A lookup in any other locale is refused and leaves a line ending in
        // "!locale", by which a test can see that a client asked in the user's language.
        if (locale != 1033) {
            std::lock_guard lock(world_->mutex);
            world_->calls.push_back(std::string(kind_) + "." + WideToWindows1250(names[0]) +
                                    " !locale");
            return DISP_E_UNKNOWNNAME;
        }
        const auto& known = MemberNames();
        for (size_t i = 0; i < known.size(); ++i) {
            if (Lower(known[i]) == name) {
                // The list is shared by all objects, so a name another object has is found here
                // too; the refusal comes only from Member, when it is invoked.
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }

    // Works in three steps: under the lock it logs the call and settles whether it is to fail;
    // without holding the lock throughout, it waits if told to hang; under the lock again it runs
    // the member. A call that is turned away is still in the log, so a test can count a client's
    // retries.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* info, UINT*) override {
        const auto& known = MemberNames();
        // Guards the index into the names. Nothing is logged here, as there is no member name to
        // log.
        if (id < 1 || id > static_cast<DISPID>(known.size())) return DISP_E_MEMBERNOTFOUND;
        const std::wstring& member = known[static_cast<size_t>(id - 1)];
        // The arguments come last first; a put's value, named, is rgvarg[0] and so the last.
        std::vector<VARIANT*> arguments;
        // Turned round into the order they were written: SaveAs(path, 56) arrives with 56 in
        // rgvarg[0] and leaves path in arguments[0]. The comparison comes before the decrement, so
        // an empty list ends at once and the unsigned index does not wrap inside the loop.
        for (UINT i = parameters->cArgs; i-- > 0;) arguments.push_back(&parameters->rgvarg[i]);
        const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
        // Automation requires the value of a put to be named DISPID_PROPERTYPUT. A client that
        // forgets this is refused below and logged with "!unnamed".
        const bool named =
            parameters->cNamedArgs == 1 && parameters->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
        // Steering calls skip the log and the arranged failures, so a test can still set, release
        // or reset things while every ordinary call is being rejected.
        const bool control = member.rfind(L"StandIn", 0) == 0;
        std::string how = put ? "put"
                          : (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) ==
                                  (DISPATCH_METHOD | DISPATCH_PROPERTYGET)
                              ? "read"
                          : (flags & DISPATCH_PROPERTYGET) ? "get"
                                                           : "call";
        std::string line = std::string(kind_) + "." + WideToWindows1250(member) + " " + how + "(";
        for (size_t i = 0; i < arguments.size(); ++i) {
            line += (i ? "," : "") + Describe(*arguments[i]);
        }
        line += ")";
        // Decided under the lock but acted on after it is given up.
        bool hang = false;
        {
            std::lock_guard lock(world_->mutex);
            // Checked before the split into steering and ordinary members, so it holds for both.
            if (put && !named) {
                world_->calls.push_back(line + " !unnamed");
                return DISP_E_PARAMNOTFOUND;
            }
            if (!control) {
                world_->calls.push_back(line);
                // With rejectNext at 2, two calls come back rejected and the third goes on to the
                // checks below.
                if (world_->rejectNext > 0) {
                    --world_->rejectNext;
                    return RPC_E_CALL_REJECTED;
                }
                // The same countdown with another error. A call rejected above does not lower it.
                if (world_->editingFor > 0) {
                    --world_->editingFor;
                    return E_FAIL;
                }
                // Unlike the two countdowns, a failure set by StandInFailOn is not used up by the
                // call.
                if (auto failure = world_->failures.find(Lower(member));
                    failure != world_->failures.end()) {
                    return Refuse(info, {DISP_E_EXCEPTION, failure->second});
                }
                // Cleared at once, so another call of the same member goes through while this one
                // waits.
                if (!world_->hangOn.empty() && world_->hangOn == Lower(member)) {
                    world_->hangOn.clear();
                    hang = true;
                }
            }
        }
        if (hang) {
            std::unique_lock lock(world_->mutex);
            // wait_for gives up the mutex while it sleeps, which lets StandInRelease in from
            // another thread. After sixty seconds without a release the call goes on as usual, so
            // a test that never releases it still ends.
            world_->releasedChanged.wait_for(lock, std::chrono::seconds(60),
                                             [&] { return world_->released; });
        }
        // Members write their result whether or not the caller wants one. When it does not, the
        // result lands here, and VariantClear frees its text or releases its object.
        VARIANT ignored;
        VariantInit(&ignored);
        if (!result) result = &ignored;
        try {
            // Held for the whole member: code in Member or Control may use the world freely but
            // must not lock the mutex itself.
            std::lock_guard lock(world_->mutex);
            if (control) {
                Control(member, arguments, result);
            } else {
                Member(member, put, arguments, result);
            }
        } catch (const Refusal& refusal) {
            // A refusal may come after part of a result was written, so the spare VARIANT is
            // cleared on this path too.
            VariantClear(&ignored);
            return Refuse(info, refusal);
        }
        VariantClear(&ignored);
        return S_OK;
    }

  protected:
    // Acts on one call; the world is locked. Throws Refusal.
    virtual void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                        VARIANT* result) = 0;

    // A put's value counts as an argument. Arguments beyond the number needed are let through, as
    // Excel's members have many optional ones.
    static void Need(const std::vector<VARIANT*>& args, size_t count) {
        if (args.size() < count) throw Refusal{DISP_E_BADPARAMCOUNT, {}};
    }
    // For a member that is in the shared list but that this object lacks, or does not have in the
    // direction asked, such as a put of a read-only property.
    [[noreturn]] static void Unknown() { throw Refusal{DISP_E_MEMBERNOTFOUND, {}}; }

    // No AddRef here, as a new object already counts one reference. The object must be freshly
    // made for this call; one that somebody else owns would be released once too often.
    static void Return(VARIANT* result, StandInObject* object) {
        result->vt = VT_DISPATCH;
        result->pdispVal = object;  // one reference, the new object's own
    }

    // Passed on to each object a member returns, which keeps the whole chain in one world.
    std::shared_ptr<StandInWorld> world_;

  private:
    // A null `info` is allowed: the caller then gets the bare code without a description.
    static HRESULT Refuse(EXCEPINFO* info, const Refusal& refusal) {
        if (refusal.result != DISP_E_EXCEPTION || !info) return refusal.result;
        *info = {};
        info->scode = static_cast<SCODE>(0x800A03EC);  // the code Excel gives its refusals
        // The caller owns both strings of the EXCEPINFO and frees them.
        info->bstrSource = SysAllocString(L"Stand-in");
        info->bstrDescription = SysAllocString(refusal.description.c_str());
        return DISP_E_EXCEPTION;
    }

    // Part of the base class, so the steering members answer on whatever object a test has at
    // hand, not on the application alone.
    void Control(const std::wstring& member, const std::vector<VARIANT*>& args, VARIANT* result);

    // Points to a string literal the subclass passes; it is not copied, so a temporary would
    // dangle.
    const char* kind_;
};

// A range's Interior: its colour, 0xBBGGRR as Excel has it, kept as 0xRRGGBB in the sheet.
class StandInInterior : public StandInObject {
  public:
    StandInInterior(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book, CellArea area)
        : StandInObject(std::move(world), "Interior"), book_(std::move(book)), area_(area) {}

  protected:
    void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                VARIANT*) override {
        // Only putting Color is supported; reading it is refused as an unknown member.
        if (Lower(member) != L"color" || !put) Unknown();
        Need(args, 1);
        // Red and blue change places while green stays: 0x336699 from the caller is kept as
        // 0x996633. Each put adds an entry, and earlier ones for the same area stay in the list.
        const auto bgr = static_cast<std::uint32_t>(Whole(*args[0]));
        book_->sheet.fillColors.emplace_back(
            area_, ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    }

  private:
    std::shared_ptr<Book> book_;
    CellArea area_;
};

// A sheet's PageSetup: every member put is kept as text, and read back.
class StandInPageSetup : public StandInObject {
  public:
    StandInPageSetup(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book)
        : StandInObject(std::move(world), "PageSetup"), book_(std::move(book)) {}

  protected:
    void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        if (put) {
            Need(args, 1);
            // A text is kept as it came, anything else as a whole number: 2 becomes "2", False "0"
            // and True "-1".
            book_->pageSetup[name] =
                args[0]->vt == VT_BSTR ? Wide(*args[0]) : std::to_wstring(Whole(*args[0]));
        } else {
            // A member not put before reads as an empty text, not as Excel's default. A number
            // that was put comes back as text too.
            SetText(result, book_->pageSetup[name]);
        }
    }

  private:
    std::shared_ptr<Book> book_;
};

// A rectangle of one workbook's sheet, without a copy of its cells: reads and writes go straight
// to the sheet, so two ranges over the same cells see each other's changes. Members that lead to
// another range return a new object and leave this one's area alone.
class StandInRange : public StandInObject {
  public:
    // `rows`: the range as its rows, which Count counts.
    StandInRange(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book, CellArea area,
                 bool rows = false)
        : StandInObject(std::move(world), "Range"),
          book_(std::move(book)),
          area_(area),
          rows_(rows) {}

  protected:
    void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        MemoryWorkbook& sheet = book_->sheet;
        const std::wstring name = Lower(member);
        // The two differ only in reading: Value gives Currency for a currency-formatted number,
        // Value2 a double. Putting is the same for both.
        if ((name == L"value" || name == L"value2") && !put) {
            ValueOf(result, name == L"value");
        } else if ((name == L"value" || name == L"value2") && put) {
            Need(args, 1);
            PutValue(*args[0]);
        } else if (name == L"text" && !put) {
            // For a range of several cells only the first one's text is given. The number format
            // plays no part in it.
            const CellValue* value = sheet.Find(area_.firstRow, area_.firstColumn);
            SetText(result, value ? Windows1250ToWide(ValueText(*value)) : L"");
        } else if (name == L"select") {
            // Kept with the workbook and not with the application, so each open workbook has its
            // own selection.
            sheet.selection = area_;
        } else if (name == L"entirecolumn") {
            // From row 1 to the last, over the same columns: C5:D9 gives the whole of C and D,
            // which AutoFit and Hidden below require.
            Return(result, new StandInRange(world_, book_,
                                            {1, area_.firstColumn, kMemoryRows, area_.lastColumn}));
        } else if (name == L"autofit") {
            if (!area_.WholeColumns()) throw Refusal{DISP_E_EXCEPTION, L"AutoFit: nie kolumny"};
            sheet.fitted.push_back(area_);
        } else if (name == L"hidden" && put) {
            Need(args, 1);
            if (!area_.WholeColumns()) throw Refusal{DISP_E_EXCEPTION, L"Hidden: nie kolumny"};
            for (int column = area_.firstColumn; column <= area_.lastColumn; ++column) {
                // Stored for each column, also when false: a column shown again keeps an entry and
                // is not removed from the map.
                sheet.hiddenColumns[column] = Whole(*args[0]) != 0;
            }
        } else if (name == L"numberformat" && put) {
            Need(args, 1);
            // Appended, so the order of puts is kept; CurrencyFormatted depends on it to let the
            // latest format win.
            sheet.numberFormats.emplace_back(area_, WideToWindows1250(Wide(*args[0])));
        } else if (name == L"interior") {
            Return(result, new StandInInterior(world_, book_, area_));
        } else if (name == L"row") {
            SetLong(result, area_.firstRow);
        } else if (name == L"rows") {
            // The same area with another way of counting: for B2:D5 Count is 12, for its Rows 4.
            Return(result, new StandInRange(world_, book_, area_, true));
        } else if (name == L"count") {
            const long rows = area_.lastRow - area_.firstRow + 1;
            SetLong(result, rows_ ? rows : rows * (area_.lastColumn - area_.firstColumn + 1));
        } else if (name == L"cells" && args.size() == 2) {
            // Relative to the range's first cell and counted from 1: in a range that begins at C5,
            // Cells(1, 1) is C5 and Cells(2, 3) is E6. The result may lie beyond the range's own
            // end.
            const int row = area_.firstRow + static_cast<int>(Whole(*args[0])) - 1;
            const int column = area_.firstColumn + static_cast<int>(Whole(*args[1])) - 1;
            Return(result, new StandInRange(world_, book_, CellAt(row, column)));
        } else {
            Unknown();
        }
    }

  private:
    // One value for one cell; for several, the array Excel gives: rows the first dimension,
    // laid out column by column in memory, as a safe array of two dimensions is.
    // `typed`: Value, which gives currency-formatted numbers as Currency; else Value2.
    void ValueOf(VARIANT* result, bool typed) {
        const MemoryWorkbook& sheet = book_->sheet;
        const int rows = area_.lastRow - area_.firstRow + 1;
        const int columns = area_.lastColumn - area_.firstColumn + 1;
        const auto set = [&](VARIANT* out, int row, int column) {
            SetCellValue(out, sheet.Find(row, column),
                         typed && CurrencyFormatted(sheet, row, column));
        };
        // Excel gives a single cell as a plain value, not as an array of one, and a client has to
        // handle both shapes.
        if (rows == 1 && columns == 1) {
            set(result, area_.firstRow, area_.firstColumn);
            return;
        }
        // Keeps a read of whole columns or of the whole sheet from building a huge array. The cast
        // comes before the multiplication so that the product cannot overflow an int.
        if (static_cast<long long>(rows) * columns > 100000) {
            throw Refusal{DISP_E_EXCEPTION, L"Za du\u017Co kom\u00F3rek"};
        }
        // Both dimensions begin at 1, as in the arrays Excel returns, so index (1, 1) is the
        // range's first cell.
        SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 1},
                                    {static_cast<ULONG>(columns), 1}};
        // SafeArrayCreate fills the elements with zeros, which makes each an empty VARIANT; cells
        // without a value are then simply left alone.
        SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
        VARIANT* cells = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&cells));
        // The row index runs fastest: in a range of 3 rows, the cell in the second row of the
        // third column is element 2 * 3 + 1 = 7.
        for (int column = 0; column < columns; ++column) {
            for (int row = 0; row < rows; ++row) {
                set(&cells[column * rows + row], area_.firstRow + row, area_.firstColumn + column);
            }
        }
        SafeArrayUnaccessData(array);
        // The array goes to the caller inside the VARIANT, and clearing that frees it with its
        // elements.
        result->vt = VT_ARRAY | VT_VARIANT;
        result->parray = array;
    }

    // The one value put into every cell of the range.
    void PutValue(const VARIANT& value) {
        // Built in full before any cell is touched, so a value of a wrong type or a range too
        // large leaves the sheet as it was.
        CellValue cell;
        switch (value.vt) {
            case VT_BSTR:
                cell = CellValue::Text(WideToWindows1250(Wide(value)));
                break;
            // Kept as a kind of its own, so a test can see from the sheet how the client passed
            // the text.
            case VT_BYREF | VT_BSTR:
                cell = CellValue::TextByReference(WideToWindows1250(Wide(value)));
                break;
            case VT_R8:
                cell = CellValue::Double(value.dblVal);
                break;
            case VT_CY:
                // A cell can keep only a zero of this type, so any other amount is refused rather
                // than stored wrongly.
                if (value.cyVal.int64 != 0) throw Refusal{DISP_E_TYPEMISMATCH, {}};
                cell = CellValue::CurrencyZero();
                break;
            default:
                // Integers, booleans and empty values end here too: a client has to send its
                // numbers as doubles.
                throw Refusal{DISP_E_TYPEMISMATCH, {}};
        }
        if (static_cast<long long>(area_.lastRow - area_.firstRow + 1) *
                (area_.lastColumn - area_.firstColumn + 1) >
            100000) {
            throw Refusal{DISP_E_EXCEPTION, L"Za du\u017Co kom\u00F3rek"};
        }
        for (int row = area_.firstRow; row <= area_.lastRow; ++row) {
            for (int column = area_.firstColumn; column <= area_.lastColumn; ++column) {
                book_->sheet.Set(row, column, cell);
            }
        }
        // Reached only when the value was written, so a refused put does not mark the workbook as
        // changed.
        book_->saved = false;
    }

    // Shared with the world's list, so the range stays usable after its workbook was closed.
    std::shared_ptr<Book> book_;
    CellArea area_;
    bool rows_;
};

// The one sheet of a workbook. It holds no data of its own: two of these objects for the same
// workbook show the same name, cells and page setup.
class StandInSheet : public StandInObject {
  public:
    StandInSheet(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book)
        : StandInObject(std::move(world), "Worksheet"), book_(std::move(book)) {}

  protected:
    void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        if (name == L"name" && put) {
            Need(args, 1);
            book_->sheetName = Wide(*args[0]);
            return;
        }
        if (name == L"name") return SetText(result, book_->sheetName);
        if (name == L"pagesetup") return Return(result, new StandInPageSetup(world_, book_));
        // Throws for every other name, so what follows is UsedRange alone.
        if (name != L"usedrange") Unknown();
        const MemoryWorkbook& sheet = book_->sheet;
        // The used range always begins at A1, whatever the first filled cell is. With cells in A1
        // and B4 it is A1:B4, and on an empty sheet A1 alone, not an empty area.
        int lastColumn = 1;
        for (const auto& [cell, value] : sheet.cells)
            lastColumn = std::max(lastColumn, cell.second);
        const int lastRow = std::max(1, sheet.LastUsedRow());
        Return(result, new StandInRange(world_, book_, {1, 1, lastRow, lastColumn}));
    }

  private:
    std::shared_ptr<Book> book_;
};

// A document property: a custom one (a note of the file) or the built-in Subject.
class StandInProperty : public StandInObject {
  public:
    StandInProperty(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book,
                    std::wstring name, bool builtin)
        : StandInObject(std::move(world), "DocumentProperty"),
          book_(std::move(book)),
          name_(std::move(name)),
          builtin_(builtin) {}

  protected:
    void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        // Custom properties are the sheet's notes, keyed in Windows-1250; built-in ones are kept
        // in the workbook under wide names.
        const std::string key = WideToWindows1250(name_);
        if (name == L"name") {
            SetText(result, name_);
        } else if (name == L"value" && put) {
            Need(args, 1);
            if (builtin_) {
                book_->builtin[name_] = Wide(*args[0]);
            } else {
                book_->sheet.notes[key] = WideToWindows1250(Wide(*args[0]));
            }
        } else if (name == L"value") {
            // A built-in property that was not put before reads as an empty text.
            SetText(result,
                    builtin_ ? book_->builtin[name_] : Windows1250ToWide(book_->sheet.notes[key]));
        } else if (name == L"delete" && !builtin_) {
            // Takes the note out of the file. This object stays alive, as it holds only the name
            // and not the entry.
            book_->sheet.notes.erase(key);
        } else {
            Unknown();
        }
    }

  private:
    std::shared_ptr<Book> book_;
    std::wstring name_;
    bool builtin_;
};

// The collection behind both CustomDocumentProperties and BuiltinDocumentProperties; `builtin`
// tells which. Only the custom one can be counted truly, searched by number and added to.
class StandInProperties : public StandInObject {
  public:
    StandInProperties(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book, bool builtin)
        : StandInObject(std::move(world), "DocumentProperties"),
          book_(std::move(book)),
          builtin_(builtin) {}

  protected:
    void Member(const std::wstring& member, bool, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        auto& notes = book_->sheet.notes;
        if (name == L"count") {
            SetLong(result, builtin_ ? 1 : static_cast<long>(notes.size()));
        } else if (name == L"item") {
            Need(args, 1);
            std::wstring key;
            if (args[0]->vt == VT_BSTR) {
                key = Wide(*args[0]);
                // A custom property has to exist to be fetched, so a client can learn from the
                // error that it is missing. A built-in one is given for whatever name is asked.
                if (!builtin_ && !notes.count(WideToWindows1250(key))) {
                    throw Refusal{E_INVALIDARG, {}};
                }
            } else {
                const long i = Whole(*args[0]);
                // Numbers run from 1 to Count, and the built-in collection takes none at all.
                if (builtin_ || i < 1 || i > static_cast<long>(notes.size())) {
                    throw Refusal{E_INVALIDARG, {}};
                }
                key = Windows1250ToWide(std::next(notes.begin(), i - 1)->first);
            }
            Return(result, new StandInProperty(world_, book_, key, builtin_));
        } else if (name == L"add" && !builtin_) {
            // The order is Excel's: name, link to content, type, value. The two in the middle are
            // required but not looked at.
            Need(args, 4);
            const std::string key = WideToWindows1250(Wide(*args[0]));
            // Add does not overwrite: to change a property a client sets its Value, or deletes it
            // first.
            if (notes.count(key)) throw Refusal{DISP_E_EXCEPTION, L"Nazwa ju\u017C jest"};
            notes[key] = WideToWindows1250(Wide(*args[3]));
            Return(result, new StandInProperty(world_, book_, Wide(*args[0]), false));
        } else {
            Unknown();
        }
    }

  private:
    std::shared_ptr<Book> book_;
    bool builtin_;
};

// A workbook's Worksheets: its one sheet.
class StandInSheets : public StandInObject {
  public:
    StandInSheets(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book)
        : StandInObject(std::move(world), "Worksheets"), book_(std::move(book)) {}

  protected:
    void Member(const std::wstring& member, bool, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        if (name == L"count") {
            SetLong(result, 1);
        } else if (name == L"item") {
            Need(args, 1);
            // Only the number 1 is accepted. A sheet's name such as "Arkusz1" converts to 0 and is
            // refused like a wrong number.
            if (Whole(*args[0]) != 1) throw Refusal{E_INVALIDARG, {}};
            Return(result, new StandInSheet(world_, book_));
        } else {
            Unknown();
        }
    }

  private:
    std::shared_ptr<Book> book_;
};

// A handle to one workbook. Several may exist for the same one, all over the same Book, so a save
// or a rename through one shows in the others. Close takes the workbook off the world's list,
// while a handle still held keeps its Book alive.
class StandInWorkbook : public StandInObject {
  public:
    StandInWorkbook(std::shared_ptr<StandInWorld> world, std::shared_ptr<Book> book)
        : StandInObject(std::move(world), "Workbook"), book_(std::move(book)) {}

  protected:
    void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        if (name == L"name") {
            SetText(result, Windows1250ToWide(book_->sheet.name));
        } else if (name == L"fullname") {
            SetText(result, world_->FullNameOf(*book_));
        } else if (name == L"activate") {
            world_->active = book_;
        } else if (name == L"saveas") {
            // The checks run from the name to the disk, and each refusal leaves both the file and
            // the workbook unchanged.
            Need(args, 2);
            const fs::path file(Wide(*args[0]));
            // The format must be given as 56; one passed as missing converts to 0 and is refused
            // too.
            if (Whole(*args[1]) != 56) throw Refusal{DISP_E_EXCEPTION, L"Z\u0142y format"};
            if (world_->NameTaken(file, book_.get())) {
                throw Refusal{DISP_E_EXCEPTION,
                              L"You cannot save this workbook with the same name as another "
                              L"open workbook or add-in. Choose a different name, or close the "
                              L"other workbook or add-in before saving."};
            }
            // Excel would ask the user here, which nobody could answer in a test, so the call
            // fails instead. A client has to put DisplayAlerts to false before it saves over a
            // file.
            if (fs::exists(file) && world_->displayAlerts) {
                throw Refusal{DISP_E_EXCEPTION, L"Pytanie o zast\u0105pienie pliku"};
            }
            // Reached for an existing folder only with alerts off; with them on, the check above
            // has already refused it.
            if (fs::is_directory(file)) {  // Excel cannot write a file where a folder stands
                throw Refusal{DISP_E_EXCEPTION, L"Brak dost\u0119pu do pliku"};
            }
            WriteBook(file, book_->sheet);
            // After a save the workbook is the new file: Name and FullName change with it, and
            // NameTaken compares the new name from now on.
            book_->fullName = file.wstring();
            book_->sheet.name = WideToWindows1250(file.filename().wstring());
            book_->saved = true;
        } else if (name == L"close") {
            auto& open = world_->open;
            // Arguments are not looked at: nothing is asked or written, and changes not saved are
            // dropped with the workbook.
            open.erase(std::remove(open.begin(), open.end(), book_), open.end());
            // Closing a workbook that is not active leaves the active one as it is; otherwise the
            // one opened last takes over, or none.
            if (world_->active == book_) world_->active = open.empty() ? nullptr : open.back();
        } else if (name == L"saved" && put) {
            Need(args, 1);
            book_->saved = Whole(*args[0]) != 0;
        } else if (name == L"saved") {
            SetBool(result, book_->saved);
        } else if (name == L"readonly") {
            SetBool(result, book_->readOnly);
        } else if (name == L"writereservedby") {
            SetText(result, book_->holder);
        } else if (name == L"customdocumentproperties" || name == L"builtindocumentproperties") {
            // Of the two names only the built-in one begins with "b".
            Return(result, new StandInProperties(world_, book_, name[0] == L'b'));
        } else if (name == L"worksheets") {
            Return(result, new StandInSheets(world_, book_));
        } else if (name == L"exportasfixedformat") {
            // The type comes first and is not looked at; the file name is the second argument.
            Need(args, 2);
            std::ofstream pdf(fs::path(Wide(*args[1])), std::ios::binary);
            pdf << "%PDF stand-in " << WideToWindows1250(book_->builtin[L"Subject"]) << "\n";
            // Then the header's and the footer's parts that its pages carry, a line each.
            for (const wchar_t* part : kPageParts) {
                // A part that was not put gives an empty line, so each part stands on the same
                // line of the file whatever else is set: the Subject first, then six more.
                pdf << WideToWindows1250(book_->pageSetup[part]) << "\n";
            }
        } else {
            Unknown();
        }
    }

  private:
    std::shared_ptr<Book> book_;
};

// The list of open workbooks. Open and Add both put a new one at its end and make it active, so it
// is then the Item whose number equals Count.
class StandInWorkbooks : public StandInObject {
  public:
    explicit StandInWorkbooks(std::shared_ptr<StandInWorld> world)
        : StandInObject(std::move(world), "Workbooks") {}

  protected:
    void Member(const std::wstring& member, bool, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        auto& open = world_->open;
        if (name == L"count") {
            SetLong(result, static_cast<long>(open.size()));
        } else if (name == L"item") {
            Need(args, 1);
            const long i = Whole(*args[0]);
            if (i < 1 || i > static_cast<long>(open.size())) {
                throw Refusal{DISP_E_EXCEPTION, L"Indeks poza zakresem"};
            }
            // Numbers are places in the list as it is now: after the first workbook is closed, the
            // former Item(2) is Item(1).
            Return(result, new StandInWorkbook(world_, open[static_cast<size_t>(i - 1)]));
        } else if (name == L"open") {
            Need(args, 1);
            const fs::path file(Wide(*args[0]));
            if (!fs::exists(file)) {
                throw Refusal{DISP_E_EXCEPTION, L"Nie mo\u017Cna odnale\u017A\u0107 pliku"};
            }
            // Read-only is Excel's third argument, after the file and the update of links. Left
            // out or passed as missing, it counts as false.
            const bool readOnly = args.size() >= 3 && Whole(*args[2]) != 0;
            if (world_->NameTaken(file)) {
                throw Refusal{DISP_E_EXCEPTION,
                              L"A document with the name '" + file.filename().wstring() +
                                  L"' is already open. You cannot open two documents with the "
                                  L"same name, even if the documents are in different folders."};
            }
            Return(result, new StandInWorkbook(world_, world_->OpenFile(file, readOnly)));
        } else if (name == L"add") {
            auto book = std::make_shared<Book>();
            // It gets a name but no path, so FullName gives the name alone until the first SaveAs.
            book->sheet.name = "Zeszyt" + std::to_string(++world_->newBooks);
            open.push_back(book);
            world_->active = book;
            Return(result, new StandInWorkbook(world_, book));
        } else {
            Unknown();
        }
    }
};

// The root object, from which clients reach all others. Workbooks works on the whole list, whereas
// Cells, Range, Columns, Selection and ActiveSheet need an active workbook and are refused without
// one.
class StandInApplication : public StandInObject {
  public:
    explicit StandInApplication(std::shared_ptr<StandInWorld> world)
        : StandInObject(std::move(world), "Application") {}

  protected:
    void Member(const std::wstring& member, bool put, const std::vector<VARIANT*>& args,
                VARIANT* result) override {
        const std::wstring name = Lower(member);
        if (name == L"visible" && put) {
            Need(args, 1);
            world_->visible = Whole(*args[0]) != 0;
        } else if (name == L"screenupdating" && put) {
            // Accepted so that a client may switch it, but nothing is kept; the call can be seen
            // in the log.
            Need(args, 1);
        } else if (name == L"displayalerts" && put) {
            Need(args, 1);
            world_->displayAlerts = Whole(*args[0]) != 0;
        } else if (name == L"displayalerts") {
            SetBool(result, world_->displayAlerts);
        } else if (name == L"workbooks") {
            Return(result, new StandInWorkbooks(world_));
        } else if (name == L"cells" && put) {
            // Cells is a read-only property: a value goes to the range it gives.
            Unknown();
        } else if (name == L"cells" && args.size() == 2) {
            Return(result, Over(SheetCell(static_cast<int>(Whole(*args[0])),
                                          static_cast<int>(Whole(*args[1])))));
        } else if (name == L"cells") {
            // Cheap, as a range is only its bounds; reading or writing all its values would be
            // refused for its size.
            Return(result, Over({1, 1, kMemoryRows, kMemoryColumns}));
        } else if (name == L"range" || name == L"columns") {
            Need(args, 1);
            try {
                // Invoke catches nothing but Refusal, so the parser's exception is turned into one
                // here; otherwise it would leave through the COM call.
                Return(result, Over(ParseAddress(WideToWindows1250(Wide(*args[0])))));
            } catch (const SpreadsheetError&) {
                throw Refusal{DISP_E_EXCEPTION, L"Z\u0142y adres"};
            }
        } else if (name == L"selection") {
            Return(result, Over(world_->Require()->sheet.selection));
        } else if (name == L"activesheet") {
            Return(result, new StandInSheet(world_, world_->Require()));
        } else {
            Unknown();
        }
    }

  private:
    // The workbook is settled when the range is made: if another becomes active later, the range
    // still belongs to the first.
    StandInRange* Over(const CellArea& area) {
        return new StandInRange(world_, world_->Require(), area);
    }
};

// Called from Invoke with the world locked, and so free to change it directly. The settings take
// effect from the next ordinary call on.
void StandInObject::Control(const std::wstring& member, const std::vector<VARIANT*>& args,
                            VARIANT* result) {
    const std::wstring name = Lower(member);
    if (name == L"standincalls") {
        std::wstring text;
        // Each line ends in a line break, the last one too, so an empty log gives an empty text.
        for (const std::string& line : world_->calls) text += Windows1250ToWide(line) + L"\n";
        world_->calls.clear();
        SetText(result, text);
    } else if (name == L"standinfailon") {
        Need(args, 2);
        world_->failures[Lower(Wide(*args[0]))] = Wide(*args[1]);
    } else if (name == L"standinrejectnext") {
        Need(args, 1);
        world_->rejectNext = static_cast<int>(Whole(*args[0]));
    } else if (name == L"standinhangon") {
        Need(args, 1);
        world_->hangOn = Lower(Wide(*args[0]));
        // Withdraws an earlier release; otherwise the next hanging call would find the flag set
        // and not wait at all.
        world_->released = false;
    } else if (name == L"standineditcell") {
        Need(args, 1);
        world_->editingFor = static_cast<int>(Whole(*args[0]));
    } else if (name == L"standinrelease") {
        world_->released = true;
        // The waiting call goes on only once this one has left Invoke's lock.
        world_->releasedChanged.notify_all();
    } else if (name == L"standinaddopen") {
        Need(args, 1);
        world_->OpenFile(fs::path(Wide(*args[0])), false);
    } else if (name == L"standinreset") {
        // Brings back a world without workbooks, log or arranged failures, for the next test.
        // Objects a client still holds stay valid and keep their own workbooks. Visible, the
        // release flag and the numbering of new workbooks are not touched.
        StandInWorld& world = *world_;
        world.open.clear();
        world.active = nullptr;
        world.calls.clear();
        world.failures.clear();
        world.rejectNext = 0;
        world.editingFor = 0;
        world.hangOn.clear();
        world.holders.clear();
        world.synced.clear();
        world.displayAlerts = true;
    } else if (name == L"standinquit") {
        gQuitting = true;
    } else if (name == L"standinholdby") {
        Need(args, 2);
        // Read only when a file is opened, so it has to be set before that; a workbook already
        // open does not change.
        world_->holders[Lower(Wide(*args[0]))] = Wide(*args[1]);
    } else if (name == L"standinsyncfolder") {
        Need(args, 2);
        world_->synced[Lower(Wide(*args[0]))] = Wide(*args[1]);
    } else {
        Unknown();
    }
}

// Gives out the same application object on each CreateInstance, so all clients of one factory
// share one world, as they would share one running Excel.
class StandInFactory : public Counted<IClassFactory> {
  public:
    // Takes over a reference that the caller has already added, as NewStandInFactory does; the
    // destructor gives it back.
    explicit StandInFactory(IDispatch* application) : application_(application) {}
    ~StandInFactory() override { application_->Release(); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        // QueryInterface adds the client's reference, or fails with a null pointer for an
        // interface the application lacks.
        return application_->QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    IDispatch* application_;
};

// Writes the default value of a key below HKEY_LOCAL_MACHINE, making the key if needed. Without
// the right to write there it returns silently, and the class stays unregistered.
void SetRegistryText(const std::wstring& key, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    // The size is in bytes and takes in the final null: for the text "abc" it is 4 * 2 = 8.
    RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

}  // namespace

// Every call makes a world of its own, so two applications share no workbooks or settings. The
// caller owns the one reference.
IDispatch* NewStandInApplication() {
    return new StandInApplication(std::make_shared<StandInWorld>());
}

IClassFactory* NewStandInFactory(IDispatch* application) {
    // The factory's own reference; the caller keeps and releases its own as before.
    application->AddRef();
    return new StandInFactory(application);
}

long LiveStandInObjects() { return gLive; }

bool StandInQuitting() { return gQuitting; }

// Links the ProgID to the CLSID and back, so the class can be found by name. The server's path is
// written only when one is given; with an empty path COM learns of no program to start from here,
// and an object must already be running.
void RegisterStandIn(const fs::path& localServer, const wchar_t* progId) {
    wchar_t clsid[64] = {};
    // A GUID in braces takes 38 characters and a null, so 64 is room enough.
    StringFromGUID2(kStandInClsid, clsid, 64);
    const std::wstring classes = L"Software\\Classes\\";
    SetRegistryText(classes + progId + L"\\CLSID", clsid);
    SetRegistryText(classes + L"CLSID\\" + clsid, L"TXRV test stand-in");
    SetRegistryText(classes + L"CLSID\\" + clsid + L"\\ProgID", progId);
    if (!localServer.empty()) {
        // Quoted, as the value is a command line and a path may contain spaces.
        SetRegistryText(classes + L"CLSID\\" + clsid + L"\\LocalServer32",
                        L"\"" + localServer.wstring() + L"\"");
    }
}

// Writes one record a line, its first letter telling the kind: C a cell, N a note, H a column's
// hidden flag, F a number format. Nothing is escaped, so texts must contain no line break and
// names of notes no "=". Selection, fills, fitted columns and the page setup are not written.
// ReadBook must be changed together with this.
void WriteBook(const fs::path& file, const MemoryWorkbook& book) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& [cell, value] : book.cells) {
        out << "C " << cell.first << ' ' << cell.second << ' ' << static_cast<int>(value.kind)
            << ' ' << ValueText(value) << '\n';
    }
    for (const auto& [name, value] : book.notes) out << "N " << name << '=' << value << '\n';
    for (const auto& [column, hidden] : book.hiddenColumns) {
        out << "H " << column << ' ' << hidden << '\n';
    }
    for (const auto& [area, code] : book.numberFormats) {
        out << "F " << area.firstRow << ' ' << area.firstColumn << ' ' << area.lastRow << ' '
            << area.lastColumn << ' ' << code << '\n';
    }
}

// The reverse of WriteBook. A file that cannot be opened gives an empty workbook, not an error,
// and lines with an unknown letter are passed over. The workbook's name is not in the file;
// OpenFile sets it from the path.
MemoryWorkbook ReadBook(const fs::path& file) {
    MemoryWorkbook book;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "C") {
            int row = 0, column = 0, kind = 0;
            fields >> row >> column >> kind;
            std::string text;
            std::getline(fields, text);
            // Removes just the one space that WriteBook puts before the text, so spaces that
            // belong to the text itself survive.
            if (!text.empty()) text.erase(0, 1);
            // The kind is stored as the enumerator's number, so changing the order of
            // CellValue::Kind would change the meaning of files already written.
            switch (static_cast<CellValue::Kind>(kind)) {
                case CellValue::Kind::Text:
                    book.Set(row, column, CellValue::Text(text));
                    break;
                case CellValue::Kind::TextByReference:
                    book.Set(row, column, CellValue::TextByReference(text));
                    break;
                case CellValue::Kind::Double:
                    // std::stod throws when the text does not begin with a number, so a damaged
                    // cell stops the reading.
                    book.Set(row, column, CellValue::Double(std::stod(text)));
                    break;
                case CellValue::Kind::Currency:
                    book.Set(row, column, CellValue::CurrencyZero());
                    break;
            }
        } else if (tag == "N") {
            std::string rest;
            std::getline(fields, rest);
            // The first "=" ends the name, so a value may contain more of them. `rest` still
            // begins with the separating space: in " a=b=c" it is found at 2, which gives the name
            // "a" and the value "b=c".
            const size_t equals = rest.find('=');
            book.notes[rest.substr(1, equals - 1)] = rest.substr(equals + 1);
        } else if (tag == "F") {
            CellArea area;
            fields >> area.firstRow >> area.firstColumn >> area.lastRow >> area.lastColumn;
            std::string code;
            std::getline(fields, code);
            // Drops the separating space but keeps any inside the code, such as the one in "#
            // ##0,00". Records are appended in file order, so a later format still overrules an
            // earlier one.
            book.numberFormats.emplace_back(area, code.empty() ? code : code.substr(1));
        } else if (tag == "H") {
            int column = 0;
            bool hidden = false;
            fields >> column >> hidden;
            book.hiddenColumns[column] = hidden;
        }
    }
    return book;
}

}  // namespace txrv::office::testing
