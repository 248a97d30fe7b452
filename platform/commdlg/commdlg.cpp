// The common dialogs: GetOpenFileName and ChooseColor.  The driver shows the
// dialog; here its answer goes into the program's record, the directory is
// changed and the length checked, the same for every driver.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "driver.h"
#include "kernel/text.h"

namespace {

// The filter list: description, NUL, patterns, NUL, ... and a final NUL.
std::vector<std::pair<std::string, std::string>> Filters(LPCSTR list, std::string& raw) {
    std::vector<std::pair<std::string, std::string>> filters;
    if (list == nullptr) return filters;
    const char* p = list;
    while (*p) {
        std::pair<std::string, std::string> f;
        f.first = p;
        p += f.first.size() + 1;
        if (*p) {
            f.second = p;
            p += f.second.size() + 1;
        }
        filters.push_back(f);
    }
    raw.assign(list, p - list + 1);
    return filters;
}

// Tells the user why the chosen file is not taken.
BOOL Refuse(OPENFILENAME* ofn, const char* whyUtf8) {
    MessageBox(ofn->hwndOwner, px::Utf8ToCp932(whyUtf8).c_str(), px::Utf8ToCp932("ファイルを開く").c_str(),
               MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Puts the chosen path into the record.  A path that does not fit the
// buffer is refused whole; it is never cut.  A line break in it would not
// survive a settings file, so such a name is refused too.
BOOL Accept(OPENFILENAME* ofn, const std::string& path) {
    if (path.empty()) return FALSE;
    if (path.find_first_of("\r\n") != std::string::npos)
        return Refuse(ofn, "選択したファイルのパス名に改行が含まれているため、使用できません。");
    if (path.size() + 1 > ofn->nMaxFile) return Refuse(ofn, "選択したファイルのパス名が長すぎます。");
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.find_last_of('/');
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    ofn->nFileOffset = UINT(name);
    ofn->nFileExtension = UINT(dot != std::string::npos && dot > name ? dot + 1 : path.size());
    ofn->Flags &= ~OFN_READONLY;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > path.size() - name) {
        std::memcpy(ofn->lpstrFileTitle, path.c_str() + name, path.size() - name + 1);
    }
    if (!(ofn->Flags & OFN_NOCHANGEDIR) && name > 0) {
        // The chosen file's directory becomes current, as on Windows.
        // chdir on the bytes themselves, so any file-system name works; a
        // directory that has just gone leaves the current one as it is.
        int rc = chdir(path.substr(0, name).c_str());
        (void)rc;
    }
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* lpofn) {
    if (lpofn == nullptr || lpofn->lpstrFile == nullptr || lpofn->nMaxFile == 0) return FALSE;
    px::FileRequest request;
    request.owner = lpofn->hwndOwner;
    request.filters = Filters(lpofn->lpstrFilter, request.rawFilter);
    // The buffer's content is the initial name; it may lack its NUL.
    request.initialName.assign(lpofn->lpstrFile, strnlen(lpofn->lpstrFile, lpofn->nMaxFile));
    request.title = lpofn->lpstrTitle ? lpofn->lpstrTitle : "";
    request.filterIndex = lpofn->nFilterIndex;
    if (lpofn->lpstrInitialDir) request.initialDir = lpofn->lpstrInitialDir;
    request.flags = lpofn->Flags;
    std::optional<std::string> chosen = px::Drv().openFile(request);
    return chosen ? Accept(lpofn, *chosen) : FALSE;
}

BOOL ChooseColor(CHOOSECOLOR* lpcc) {
    if (lpcc == nullptr) return FALSE;
    px::ColorRequest request;
    request.owner = lpcc->hwndOwner;
    request.flags = lpcc->Flags;
    // The custom row shows the program's 16 colours.
    request.custom.fill(RGB(255, 255, 255));
    if (lpcc->lpCustColors) std::copy(lpcc->lpCustColors, lpcc->lpCustColors + 16, request.custom.begin());
    request.initial = lpcc->Flags & CC_RGBINIT ? lpcc->rgbResult : RGB(0, 0, 0);
    std::optional<COLORREF> chosen = px::Drv().chooseColor(request);
    if (!chosen) return FALSE;
    lpcc->rgbResult = *chosen;
    // Custom colours the user changed go back to the program, as on Windows.
    if (lpcc->lpCustColors) std::copy(request.custom.begin(), request.custom.end(), lpcc->lpCustColors);
    return TRUE;
}
