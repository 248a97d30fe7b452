// DialogBox and EndDialog with the rules Windows keeps for them: the
// template laid out in dialog units of its font, the focus first on the
// first tab stop, Enter pressing the focused or the default button, Escape
// and the close box sending IDCANCEL.  The driver shows the controls at
// their rectangles and says what the user did.
#include <string>
#include <string_view>
#include <vector>

#include "driver.h"
#include "gdi/gdi.h"
#include "kernel/handles.h"
#include "kernel/text.h"
#include "listener.h"
#include "resource.h"
#include "user.h"

namespace px {
namespace {

constexpr DWORD kTypeMask = 0x0F;
constexpr DWORD kDefPushButton = 1;       // BS_DEFPUSHBUTTON
constexpr DWORD kCenter = 1, kRight = 2;  // SS_CENTER, SS_RIGHT
constexpr DWORD kNoPrefix = 0x80;         // SS_NOPREFIX
constexpr DWORD kDisabled = 0x08000000;   // WS_DISABLED
constexpr int kIconSize = 32;             // an icon control takes the icon's size

struct DialogRun {
    const rc::Dialog* dialog = nullptr;
    DLGPROC proc = nullptr;
    HWND hdlg = nullptr;
    DialogFrame* frame = nullptr;
    bool ended = false;
    INT result = 0;
};

bool IsButton(const rc::Control& c) { return std::string_view(c.className ? c.className : "") == "BUTTON"; }

// As Windows measures them: the average width of the Latin letters and the
// font's height.
BaseUnits UnitsOf(int font, int cell) {
    int letters = Drv().textWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(letters / 26 + 1) / 2, cell};
}

Rect Place(BaseUnits base, int x, int y, int cx, int cy) {
    return {x * base.x / 4, y * base.y / 8, cx * base.x / 4, cy * base.y / 8};
}

// "&x" underlines x; a static text without SS_NOPREFIX shows no marker.
std::string WithoutPrefix(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && ++i == text.size()) break;  // a lone marker at the end goes
        out += text[i];
        // The second byte of a double-byte character is never a marker.
        if (IsLeadByte(text[i]) && i + 1 < text.size()) out += text[++i];
    }
    return out;
}

DialogControl ControlOf(HINSTANCE instance, const rc::Control& c, BaseUnits base) {
    DialogControl out;
    out.id = c.id;
    out.rect = Place(base, c.x, c.y, c.cx, c.cy);
    out.visible = (c.style & WS_VISIBLE) != 0;
    out.enabled = (c.style & kDisabled) == 0;
    const std::string_view text = c.text ? c.text : "";
    const DWORD type = c.style & kTypeMask;
    if (IsButton(c)) {
        out.kind = DialogControl::Kind::Button;
        out.text = text;
        out.tabStop = (c.style & WS_TABSTOP) != 0;
    } else if (type == SS_ICON) {
        out.kind = DialogControl::Kind::Picture;
        out.rect = {out.rect.x, out.rect.y, kIconSize, kIconSize};
        out.icon = IconImageOf(LoadIcon(instance, c.text));
    } else if (type >= 4 && type <= 9) {
        // Rectangles (4-6) are filled, frames (7-9) outlined, in black, grey or white.
        static constexpr COLORREF colours[] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255)};
        out.kind = type <= 6 ? DialogControl::Kind::Fill : DialogControl::Kind::Outline;
        out.color = colours[(type - 4) % 3];
    } else {
        out.kind = DialogControl::Kind::Text;
        out.text = c.style & kNoPrefix ? std::string(text) : WithoutPrefix(text);
        out.align = type == kCenter  ? DialogControl::Align::Center
                    : type == kRight ? DialogControl::Align::Right
                                     : DialogControl::Align::Left;
        out.wrap = type <= kRight;
    }
    return out;
}

void Command(DialogRun& run, INT id) {
    if (!run.ended) run.proc(run.hdlg, WM_COMMAND, WPARAM(id), 0);
}

// Enter presses the focused push button, else the default one, else OK.
INT EnterTarget(const rc::Dialog& t, int focused) {
    if (focused >= 0 && focused < t.count && IsButton(t.controls[focused])) return t.controls[focused].id;
    INT id = IDOK;
    for (int i = 0; i < t.count; ++i)
        if (IsButton(t.controls[i]) && (t.controls[i].style & kTypeMask) == kDefPushButton) id = t.controls[i].id;
    return id;
}

INT RunDialog(HINSTANCE instance, const rc::Dialog& t, HWND parent, DLGPROC proc) {
    DialogRun run{&t, proc};
    run.hdlg = reinterpret_cast<HWND>(handles::Add(handles::Kind::Dialog, &run));
    if (run.hdlg == nullptr) return -1;
    const Driver& d = Drv();

    // A dialog without a FONT of its own is laid out in the system font.
    FontMetrics own;
    const bool hasFont = t.fontSize > 0 && t.fontFace != nullptr && t.fontFace[0] != '\0';
    if (hasFont) {
        FontRequest request;
        request.face = t.fontFace;
        request.height = INT(-(t.fontSize * 96 + 36) / 72);  // points at 96 pixels an inch
        request.charSet = SHIFTJIS_CHARSET;
        own = d.createFont(request);
    }
    DialogLayout layout;
    layout.font = hasFont ? own.id : gdi::SystemFont().metrics.id;
    const BaseUnits base = hasFont ? UnitsOf(own.id, own.cell) : DialogBaseUnits();
    layout.owner = parent;
    layout.rect = Place(base, t.x, t.y, t.cx, t.cy);
    layout.caption = t.caption ? t.caption : "";
    layout.titleBar = (t.style & WS_CAPTION) == WS_CAPTION;
    layout.closeBox = (t.style & WS_SYSMENU) != 0;
    int focus = -1;
    for (int i = 0; i < t.count; ++i) {
        layout.controls.push_back(ControlOf(instance, t.controls[i], base));
        const DialogControl& c = layout.controls.back();
        if (focus < 0 && c.kind == DialogControl::Kind::Button && c.tabStop && c.enabled) focus = i;
    }

    INT result = -1;
    run.frame = d.createDialog(run.hdlg, layout);
    if (run.frame != nullptr) {
        // WM_INITDIALOG comes first; the focus goes to the first tab stop after it.
        proc(run.hdlg, WM_INITDIALOG, 0, 0);
        const bool ran = run.ended || d.runDialog(run.frame, focus);
        result = ran ? run.result : -1;
        d.destroyDialog(run.frame);
    }
    if (hasFont) d.deleteFont(own.id);
    handles::Remove(reinterpret_cast<uintptr_t>(run.hdlg));
    return result;
}

}  // namespace

BaseUnits DialogBaseUnits() {
    const gdi::Font& system = gdi::SystemFont();
    return UnitsOf(system.metrics.id, system.metrics.cell);
}

void DialogInputGiven(HWND hdlg, DialogInput input, int control) {
    DialogRun* run = handles::Get<DialogRun>(hdlg, handles::Kind::Dialog);
    if (run == nullptr) return;
    switch (input) {
        case DialogInput::Click:
            if (control >= 0 && control < run->dialog->count) Command(*run, run->dialog->controls[control].id);
            break;
        case DialogInput::Enter: Command(*run, EnterTarget(*run->dialog, control)); break;
        case DialogInput::Cancel: Command(*run, IDCANCEL); break;
    }
}

}  // namespace px

INT DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc) {
    const px::rc::Dialog* t = px::rc::FindDialog(lpTemplate);
    INT result = t != nullptr && lpDialogFunc != nullptr ? px::RunDialog(hInstance, *t, hWndParent, lpDialogFunc) : -1;
    if (const px::Listener* listener = px::TheListener()) listener->dialog(lpTemplate, hWndParent, result);
    return result;
}

void EndDialog(HWND hDlg, INT nResult) {
    auto* run = px::handles::Get<px::DialogRun>(hDlg, px::handles::Kind::Dialog);
    if (run == nullptr || run->frame == nullptr) return;
    run->ended = true;
    run->result = nResult;
    px::Drv().endDialog(run->frame);
}
