/*
 * Runs the main window as a Win32 dialog: it places and scales the designed controls, turns their
 * messages into calls of the form's handlers and carries out what the form asks of its view.
 * Messages come from Run's loop, or from HandleWaitingMessages while a handler is still at work,
 * and reach Handle through DialogProc. Designed lengths are scaled on each use, so PlaceControls
 * can run again when the monitor's scale changes. readWatched_ and stopAsked_ carry a wish to stop
 * from the messages to the read's progress caption. Closing only hides the window; the destructor
 * destroys it.
 */
#include "window/win32/main_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/win32/last_error.h"
#include "text/wide_text.h"
#include "window/form_layout.h"
#include "window/read_progress_caption.h"
#include "window/status_text.h"
#include "window/win32/error_box.h"
#include "window/win32/resource.h"

namespace txrv::window {
namespace {

// The dialog's control for each designed one.
constexpr std::pair<Control, int> kControlIds[] = {
    {Control::MonthLabel, IDC_MONTH_LABEL}, {Control::Firm, IDC_FIRM},
    {Control::Ledger, IDC_LEDGER},          {Control::TheEnd, IDC_THE_END},
    {Control::Statement, IDC_STATEMENT},    {Control::Go, IDC_GO},
    {Control::MonthLimit, IDC_MONTH_LIMIT},
};

// The table is searched in both directions: here from control to id, in PlacementOf and
// FocusedControl from id to control.
int IdOf(Control control) {
    for (const auto& [designed, id] : kControlIds) {
        if (designed == control) return id;
    }
    return 0;
}

// The dots per inch of the monitor the window is on: 96 where the system cannot say (before
// Windows 10), and the designed look is kept there.
UINT DpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up at run time, once: a direct import would keep the program from starting on a
    // system whose user32.dll lacks the function.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = dpiForWindow != nullptr ? dpiForWindow(window) : 0;
    return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// A designed length in pixels, scaled to the window's monitor.
int Scaled(int pixels, HWND window) {
    // MulDiv rounds to the nearest pixel: 22 at 120 dpi is 27.5 and gives 28; at 96 dpi lengths
    // stay as designed.
    return MulDiv(pixels, static_cast<int>(DpiOf(window)), USER_DEFAULT_SCREEN_DPI);
}

// Where the control of the id stands as designed, scaled to the window's monitor: left, top,
// width, height.
RECT PlacementOf(HWND window, int id) {
    for (const auto& [control, controlId] : kControlIds) {
        if (controlId != id) continue;
        const ControlBox box = DesignedPlacement(control).box;
        // The right and bottom fields carry width and height here, not edges, so the result suits
        // MoveWindow but not functions that expect a true rectangle.
        return {Scaled(box.left, window), Scaled(box.top, window), Scaled(box.width, window),
                Scaled(box.height, window)};
    }
    return {};
}

// The designed face in the Central European character set: bold for the designed controls,
// regular and smaller for the message line.
HFONT DesignedFont(int pixels = kFontPixels, int weight = FW_BOLD) {
    // The minus sign asks for the height of the characters, not of the whole line cell. The caller
    // owns the font and must delete it.
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, EASTEUROPE_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       FIXED_PITCH | FF_MODERN, Windows1250ToWide(kFontFace).c_str());
}

// A 16 x 16 glyph of thick lines in one colour: the tick of Go, the cross of The End.
HICON MakeGlyph(COLORREF colour, std::initializer_list<std::initializer_list<POINT>> strokes) {
    // The icon is made of two bitmaps drawn with the same strokes. Where the mask is white and the
    // picture black, the button shows through; where the mask is black, the picture's colour
    // shows. The caller owns the icon and must destroy it.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    const RECT all{0, 0, 16, 16};
    for (const auto& [bitmap, background, ink] :
         {std::tuple{picture, RGB(0, 0, 0), colour},
          std::tuple{mask, RGB(255, 255, 255), RGB(0, 0, 0)}}) {
        HGDIOBJ before = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        HPEN pen = CreatePen(PS_SOLID, 3, ink);
        HGDIOBJ penBefore = SelectObject(dc, pen);
        for (const auto& stroke : strokes) {
            Polyline(dc, std::data(stroke), static_cast<int>(stroke.size()));
        }
        // A pen or bitmap has to be out of the device context before it is deleted or made into an
        // icon, so the former ones are selected back first.
        SelectObject(dc, penBefore);
        DeleteObject(pen);
        SelectObject(dc, before);
    }
    // TRUE makes an icon rather than a cursor, and the hot spot then does not count.
    // CreateIconIndirect copies both bitmaps, so ours are deleted right after.
    ICONINFO info{TRUE, 0, 0, mask, picture};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(picture);
    DeleteObject(mask);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return icon;
}

// How many items a combo's dropped-down list shows: a combo's window height is that of the
// closed field and the dropped list together.
void SetVisible(HWND combo, int visibleItems) {
    SendMessageW(combo, CB_SETMINVISIBLE, static_cast<WPARAM>(visibleItems), 0);
    // The combo's own id leads to its designed box. With a box 30 high and items of 22, eight
    // items at 96 dpi give 30 + 8 * 22 + 2 = 208.
    const RECT box = PlacementOf(combo, GetDlgCtrlID(combo));
    SetWindowPos(combo, nullptr, 0, 0, box.right,
                 box.bottom + visibleItems * Scaled(kItemHeight, combo) + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The designed font and heights: 22 for the items, the closed field so that the combo
// stands 30 high.
void StyleCombo(HWND combo, HFONT font, int visibleItems) {
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // Item -1 means the closed field: a box 30 high leaves 24 for it at 96 dpi. Index 0 below sets
    // the height of the list's items.
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 PlacementOf(combo, GetDlgCtrlID(combo)).bottom - Scaled(6, combo));
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, Scaled(kItemHeight, combo));
    SetVisible(combo, visibleItems);
}

// The dropped-down list as wide as its widest item (a firm's folder name may be longer than
// the field is wide), never narrower than the field.
void FitDroppedList(HWND combo) {
    // Measures each item once, so it has to run again whenever the items or the font change, as
    // SetItems, PlaceControls and MakeFixedList do.
    HDC dc = GetDC(combo);
    // A fresh device context has the system's default font; the combo's own must be selected or
    // the widths come out wrong.
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // One character more than the length, for the terminating null that CB_GETLBTEXT writes;
        // the resize to the returned length drops it again.
        std::wstring item(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<size_t>(
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        SIZE size{};
        GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(item.size()), &size);
        widest = std::max(widest, size.cx);
    }
    SelectObject(dc, before);
    ReleaseDC(combo, dc);
    // The list's border and its scroll bar beside the text.
    const int frame = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL) +
                      Scaled(8, combo);
    // The system uses the larger of this width and the field's, so no comparison is needed here.
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + frame), 0);
}

std::wstring WindowText(HWND window) {
    // The reported length can exceed the real one, so the text is cut to what GetWindowTextW says
    // it copied. The extra character is for the terminating null.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

// The form is given this view before the dialog exists; it is told to fill the controls by
// Created, which therefore comes last, after LayOut.
MainDialog::MainDialog(office::ApplicationSource& source, std::optional<FolderChoice> choice)
    : form_(*this, source, std::move(choice)) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The pointer passed last comes back to DialogProc in WM_INITDIALOG and ties the window to
    // this object.
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN), nullptr,
                                 DialogProc, reinterpret_cast<LPARAM>(this));
    // The error code is read at once, before another system call can replace it.
    if (dialog_ == nullptr) throw std::runtime_error(IoErrorText(IoCodeFromLastError()));
    LayOut();
    form_.Created();
}

MainDialog::~MainDialog() {
    // The window goes first, since its controls still use the icons and fonts deleted below.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    for (HICON icon : {icon_, goGlyph_, endGlyph_}) {
        if (icon != nullptr) DestroyIcon(icon);
    }
    for (HFONT font : {font_, messageFont_}) {
        if (font != nullptr) DeleteObject(font);
    }
}

void MainDialog::LayOut() {
    icon_ = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TXRV), IMAGE_ICON, 32, 32, 0));
    SendMessageW(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    // The designed outer size at the top left corner of the screen, and the message line.
    SetWindowPos(dialog_, nullptr, 0, 0, Scaled(kDesignedWidth, dialog_),
                 Scaled(kDesignedHeight + kMessageLineGrowth, dialog_),
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // The texts are set before PlaceControls, which measures the label's caption.
    SetDlgItemTextW(dialog_, IDC_MONTH_LABEL,
                    Windows1250ToWide(i18n::Tr("Tylko do miesiąca")).c_str());
    SetDlgItemTextW(dialog_, IDC_GO, Windows1250ToWide(i18n::Tr("Go")).c_str());
    SetDlgItemTextW(dialog_, IDC_THE_END, Windows1250ToWide(i18n::Tr("The End")).c_str());
    // One stroke of three points makes the tick; the cross below needs two strokes of two points.
    // The glyphs stay ours while the buttons show them.
    goGlyph_ = MakeGlyph(RGB(0, 128, 0), {{{3, 8}, {6, 12}, {13, 3}}});
    endGlyph_ = MakeGlyph(RGB(192, 0, 0), {{{3, 3}, {12, 12}}, {{12, 3}, {3, 12}}});
    SendDlgItemMessageW(dialog_, IDC_GO, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(goGlyph_));
    SendDlgItemMessageW(dialog_, IDC_THE_END, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(endGlyph_));

    // Read-only, wrapped and selectable; last in the tab order.
    CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                        ES_AUTOVSCROLL,
                    0, 0, 0, 0, dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MESSAGE)),
                    GetModuleHandleW(nullptr), nullptr);
    // Also gives the message line its place and font: it was created with no size.
    PlaceControls();
}

// Called once from LayOut and again for each change of scale, so every size is worked out anew
// from the design.
void MainDialog::PlaceControls() {
    // The fonts of the scale before go once the controls have the new ones.
    const HFONT oldFont = font_;
    const HFONT oldMessageFont = messageFont_;
    font_ = DesignedFont(Scaled(kFontPixels, dialog_));
    for (const ControlPlacement& placement : kControlPlacements) {
        const int id = IdOf(placement.control);
        HWND control = GetDlgItem(dialog_, id);
        RECT box = PlacementOf(dialog_, id);
        if (placement.control == Control::MonthLabel) {
            // The label sizes itself to its caption, so a font a pixel wider does not cut it.
            HDC dc = GetDC(control);
            // The label does not have the new font yet, so it is selected here for measuring.
            HGDIOBJ before = SelectObject(dc, font_);
            const std::wstring caption = WindowText(control);
            SIZE size{};
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
            SelectObject(dc, before);
            ReleaseDC(control, dc);
            box.right = std::max<LONG>(box.right, size.cx);
        }
        MoveWindow(control, box.left, box.top, box.right, box.bottom, TRUE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        // Only the combos list items.
        if (placement.visibleItems > 0) {
            // After MoveWindow, which gave the combo only its closed height: StyleCombo adds room
            // for the list, and the list's width is then measured in the new font.
            StyleCombo(control, font_, placement.visibleItems);
            FitDroppedList(control);
        }
    }

    messageFont_ = DesignedFont(Scaled(kMessageFontPixels, dialog_), FW_NORMAL);
    SendDlgItemMessageW(dialog_, IDC_MESSAGE, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont_),
                        TRUE);
    PlaceMessageLine();
    // Both are null on the first call, when no fonts were made before.
    for (HFONT font : {oldFont, oldMessageFont}) {
        if (font != nullptr) DeleteObject(font);
    }
}

// Fills the client area below the designed controls. With a client width of 400 and a margin of 8
// the line is 384 wide; a window too small for it gives 0, never a negative size.
void MainDialog::PlaceMessageLine() {
    RECT client{};
    GetClientRect(dialog_, &client);
    const int margin = Scaled(kMessageLineMargin, dialog_);
    const int top = Scaled(kMessageLineTop, dialog_);
    MoveWindow(GetDlgItem(dialog_, IDC_MESSAGE), margin, top,
               std::max<LONG>(0, client.right - 2 * margin),
               std::max<LONG>(0, client.bottom - top - margin), TRUE);
}

void MainDialog::Show() {
    ShowWindow(dialog_, SW_SHOW);
    UpdateWindow(dialog_);
}

int MainDialog::Run() {
    MSG msg{};
    // Ends on WM_QUIT (0) and also on an error (-1), which a plain test for non-zero would take
    // for a message.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Handles the keys of a dialog, such as Tab; a message it took has already been dispatched
        // and must not be sent again.
        if (!IsDialogMessageW(dialog_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The value given to PostQuitMessage, 0 when the window was closed by WM_CLOSE.
    return static_cast<int>(msg.wParam);
}

INT_PTR CALLBACK MainDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Messages that arrive before this one find no pointer stored, and DialogProc leaves them
        // to the system's default handling.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<MainDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self != nullptr ? self->Handle(message, wParam, lParam) : FALSE;
}

// In a dialog procedure TRUE means handled and FALSE asks for the default handling; the result is
// not the message's own value, with a few exceptions.
INT_PTR MainDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_GO:
                    if (HIWORD(wParam) == BN_CLICKED) form_.GoPressed();
                    return TRUE;
                case IDC_THE_END:
                    if (HIWORD(wParam) == BN_CLICKED) form_.TheEndPressed();
                    return TRUE;
                case IDC_FIRM:
                    // Windows sends this notification for the user's picks, not for CB_SETCURSEL,
                    // so SetSelection does not call FirmPicked by itself.
                    if (HIWORD(wParam) == CBN_SELCHANGE) form_.FirmPicked();
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_SIZE:
            // Only the message line follows the window's size; the designed controls keep their
            // places.
            PlaceMessageLine();
            return FALSE;
        case WM_DPICHANGED: {
            // Moved to a monitor of another scale: the designed layout at that scale, in the
            // place and size the system suggests.
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            // Resized before PlaceControls, which fits the message line to the new client area.
            SetWindowPos(dialog_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            PlaceControls();
            return TRUE;
        }
        case WM_CLOSE:
            // During a ledger read the close box stops the read and the window stays.
            if (readWatched_) {
                stopAsked_ = true;
            } else if (form_.CloseAsked()) {
                ShowWindow(dialog_, SW_HIDE);
                PostQuitMessage(0);
            }
            return TRUE;
        case WM_SETCURSOR: {
            // The hand over the combos (their text fields included) and the buttons.
            const HWND under = reinterpret_cast<HWND>(wParam);
            const HWND control = GetParent(under) == dialog_ ? under : GetParent(under);
            if (under != dialog_ && GetDlgCtrlID(control) != IDC_MONTH_LABEL &&
                GetParent(control) == dialog_) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                // The message's own result goes here, since returning TRUE only says it was
                // handled; with it the system leaves the hand in place.
                SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            return FALSE;
        }
        default:
            (void)lParam;
            return FALSE;
    }
}

// Looks the window up each time: MakeFixedList replaces it under the same id, so a handle kept
// from before could be stale.
HWND MainDialog::ComboOf(Combo combo) const {
    switch (combo) {
        case Combo::Firm:
            return GetDlgItem(dialog_, IDC_FIRM);
        case Combo::Ledger:
            return GetDlgItem(dialog_, IDC_LEDGER);
        case Combo::Statement:
            return GetDlgItem(dialog_, IDC_STATEMENT);
        case Combo::MonthLimit:
            break;
    }
    return GetDlgItem(dialog_, IDC_MONTH_LIMIT);
}

void MainDialog::SetItems(Combo combo, const std::vector<std::string>& items) {
    HWND control = ComboOf(combo);
    SendMessageW(control, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) {
        // The converted text lives until the end of this statement, which is enough: the message
        // is sent synchronously and the combo keeps its own copy.
        SendMessageW(control, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Windows1250ToWide(item).c_str()));
    }
    // Index -1 leaves no item selected, so a new list never starts with a choice the user did not
    // make.
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    FitDroppedList(control);
}

void MainDialog::Clear(Combo combo) {
    HWND control = ComboOf(combo);
    SendMessageW(control, CB_RESETCONTENT, 0, 0);
    SetWindowTextW(control, L"");
}

std::string MainDialog::Text(Combo combo) const {
    return WideToWindows1250(WindowText(ComboOf(combo)));
}

void MainDialog::SetText(Combo combo, const std::string& text) {
    SetWindowTextW(ComboOf(combo), Windows1250ToWide(text).c_str());
}

std::string MainDialog::ItemText(Combo combo, int index) const {
    HWND control = ComboOf(combo);
    const LRESULT length = SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_ERR is negative: an index outside the list, such as the -1 of no selection, gives an
    // empty text.
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return WideToWindows1250(text);
}

int MainDialog::Selection(Combo combo) const {
    // CB_ERR, which is -1, when no item is selected.
    return static_cast<int>(SendMessageW(ComboOf(combo), CB_GETCURSEL, 0, 0));
}

void MainDialog::SetSelection(Combo combo, int index) {
    SendMessageW(ComboOf(combo), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MainDialog::MakeFixedList(Combo combo) {
    // A combo's kind is fixed when it is made: a fixed list takes the editable one's place.
    HWND old = ComboOf(combo);
    // The new combo takes over the old one's styles, id, items, selection, enabled state, tab
    // position and focus; only then is the old one destroyed.
    const LONG style = GetWindowLongW(old, GWL_STYLE);
    // The low two bits hold the combo's kind, and a fixed list has both set. A second call
    // therefore changes nothing.
    if ((style & 3) == CBS_DROPDOWNLIST) return;
    const int id = GetDlgCtrlID(old);
    const RECT box = PlacementOf(dialog_, id);
    HWND fresh = CreateWindowExW(
        GetWindowLongW(old, GWL_EXSTYLE), WC_COMBOBOXW, L"",
        static_cast<DWORD>((style & ~3 & ~CBS_AUTOHSCROLL) | CBS_DROPDOWNLIST), box.left, box.top,
        box.right, box.bottom, dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    StyleCombo(fresh, font_, static_cast<int>(SendMessageW(old, CB_GETMINVISIBLE, 0, 0)));
    const int count = static_cast<int>(SendMessageW(old, CB_GETCOUNT, 0, 0));
    // Both combos have the same id at this point. ItemText still reads the old one, because a new
    // child window starts at the bottom of the Z-order and GetDlgItem finds the earlier one first.
    for (int i = 0; i < count; ++i) {
        SendMessageW(fresh, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Windows1250ToWide(ItemText(combo, i)).c_str()));
    }
    // The index fits because the items were added in the old order; -1 stays no selection.
    SendMessageW(fresh, CB_SETCURSEL, SendMessageW(old, CB_GETCURSEL, 0, 0), 0);
    FitDroppedList(fresh);
    EnableWindow(fresh, IsWindowEnabled(old));
    // Its place in the tab order is the old one's.
    SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Asked before the old window is destroyed, as it loses the focus then. IsChild covers the
    // text field inside an editable combo.
    const bool focused = GetFocus() == old || IsChild(old, GetFocus());
    DestroyWindow(old);
    if (focused) SetFocus(fresh);
}

void MainDialog::SetVisibleItems(Combo combo, int count) { SetVisible(ComboOf(combo), count); }

std::string MainDialog::Caption() const { return WideToWindows1250(WindowText(dialog_)); }

void MainDialog::SetCaption(const std::string& caption) {
    SetWindowTextW(dialog_, Windows1250ToWide(caption).c_str());
}

void MainDialog::SetMessage(const std::string& message) {
    // A multiline edit breaks lines at CR LF only.
    std::wstring text;
    // "a", LF, "b" becomes "a", CR, LF, "b", so the edit shows two lines.
    for (const wchar_t c : Windows1250ToWide(message)) {
        if (c == L'\n') text += L'\r';
        text += c;
    }
    SetDlgItemTextW(dialog_, IDC_MESSAGE, text.c_str());
}

std::optional<Control> MainDialog::FocusedControl() const {
    HWND focused = GetFocus();
    // An editable combo's text field holds the focus for it.
    if (focused != nullptr && GetParent(focused) != dialog_) focused = GetParent(focused);
    if (focused == nullptr || GetParent(focused) != dialog_) return std::nullopt;
    const int id = GetDlgCtrlID(focused);
    for (const auto& [control, controlId] : kControlIds) {
        if (controlId == id) return control;
    }
    // The message line is a child of the dialog too, but it is not in the table and counts as no
    // designed control.
    return std::nullopt;
}

void MainDialog::FocusControl(Control control) {
    // Through the dialog manager, which also makes a focused button the default one.
    SendMessageW(dialog_, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(dialog_, IdOf(control))), TRUE);
}

void MainDialog::SetClientSize(int width, int height) {
    // A client area of designed size, grown by the frame and the title bar. The left and top edges
    // become negative, so the outer size is the difference of the edges.
    RECT outer{0, 0, Scaled(width, dialog_), Scaled(height, dialog_)};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(dialog_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog_, GWL_EXSTYLE)));
    SetWindowPos(dialog_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainDialog::SetInputsEnabled(bool enabled) {
    // The End is left out, so it still answers while the inputs are disabled.
    for (int id : {IDC_FIRM, IDC_LEDGER, IDC_STATEMENT, IDC_GO, IDC_MONTH_LIMIT}) {
        EnableWindow(GetDlgItem(dialog_, id), enabled);
    }
}

// Takes the same way as the close box: the form is asked, and during a watched read this only asks
// to stop. SendMessageW returns after that is done.
void MainDialog::Close() { SendMessageW(dialog_, WM_CLOSE, 0, 0); }

bool MainDialog::IsOpen() const { return IsWindowVisible(dialog_) != FALSE; }

bool MainDialog::AnswerMeanwhile() {
    // Handles all waiting messages, input included, so other handlers of the form may run before
    // this returns. The stop flag it returns does not matter here.
    HandleWaitingMessages(false);
    return IsOpen();
}

// Empties the queue without waiting for more. With stopOnly, the keyboard and mouse are only
// looked at for a wish to stop; painting and other messages are dispatched as usual.
bool MainDialog::HandleWaitingMessages(bool stopOnly) {
    // Tells Handle how to take a WM_CLOSE dispatched from this loop; it is reset below, so that
    // outside the loop the close box closes again.
    readWatched_ = stopOnly;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // For the message loop, once the handler that waits here has ended.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (stopOnly) {
            // Clicks on the title bar are non-client messages outside both ranges. They are
            // dispatched, and so the close box still works during a read.
            const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
            const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) stopAsked_ = true;
            // The press before it was dropped, so the button never reports a click; the release
            // sent to its window counts as one.
            if (msg.message == WM_LBUTTONUP && msg.hwnd == GetDlgItem(dialog_, IDC_THE_END)) {
                stopAsked_ = true;
            }
            // Any other input waits: nothing else may start inside the read.
            if (key || mouse) continue;
        }
        if (!IsDialogMessageW(dialog_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    readWatched_ = false;
    // Stays true once set, until WatchLedgerRead starts the next read.
    return stopAsked_;
}

std::unique_ptr<ReadObserver> MainDialog::WatchLedgerRead(const std::string& versionText) {
    // A stop asked during an earlier read must not end this one at its first update.
    stopAsked_ = false;
    // The functions hold this object's pointer, so the observer must be gone before the dialog is.
    return std::make_unique<ReadProgressCaption>(
        ReadProgressCaption::Window{[this] { return Caption(); },
                                    [this](const std::string& text) { SetCaption(text); },
                                    [this] { return HandleWaitingMessages(true); }},
        versionText);
}

// The window:: is needed: inside the class the plain name finds this method, which hides the free
// function.
void MainDialog::ShowErrorBox(std::string_view message) { window::ShowErrorBox(dialog_, message); }

}  // namespace txrv::window
