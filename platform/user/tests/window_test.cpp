// Windows on Qt's offscreen platform: the order of the messages of a
// window's life, painting, the size lock and the minimize notice.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "qt/qt.h"
#include "pxtest.h"
#include "qt/qt_private.h"

namespace {

// A scripted window procedure: logs every message and lets a test react.
std::vector<UINT> logged;
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> script;

LRESULT CALLBACK ScriptProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    logged.push_back(msg);
    if (script) {
        LRESULT r = script(hwnd, msg, wParam, lParam);
        if (r != -2) return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr DWORD kStyle = 0x00CE0000;  // caption, system menu, sizing border, minimize box

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        logged.clear();
        script = nullptr;
        pxtest::DiscardMessages();
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ScriptProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        wc.lpszClassName = "PxTest";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override {
        script = nullptr;
        for (HWND hwnd : pxtest::Windows()) DestroyWindow(hwnd);
        pxtest::ProcessEvents();
        pxtest::DiscardMessages();
    }
    static HWND Open(INT x = 40, INT y = 50, INT w = 200, INT h = 150) {
        HWND hwnd = CreateWindow("PxTest", "test", kStyle, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        pxtest::ProcessEvents();
        return hwnd;
    }
    static size_t Count(UINT msg) { return size_t(std::count(logged.begin(), logged.end(), msg)); }
};

using pxtest::ColorAt;

RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

}  // namespace

TEST_F(WindowTest, LifeRunsCreateShowPaintCloseDestroyInOrder) {
    LPARAM createToken = 0;
    bool visibleAtCreate = true;
    CREATESTRUCT seen{};
    script = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        if (msg == WM_CREATE) {
            createToken = lParam;
            seen = *static_cast<CREATESTRUCT*>(LParamToPtr(lParam));
            visibleAtCreate = px::WidgetOf(hwnd)->isVisible();
            return 0;
        }
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            Rectangle(hdc, 10, 10, 20, 20);
            EndPaint(hwnd, &ps);
            return 0;
        }
        if (msg == WM_COMMAND) {
            // The window manager's close comes once the posted command is in.
            QTimer::singleShot(0, [hwnd] {
                if (QWidget* frame = px::WidgetOf(hwnd)) frame->close();
            });
            return 0;
        }
        if (msg == WM_DESTROY) {
            PostQuitMessage(7);
            return 0;
        }
        return -2;
    };
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t(0x42));
    HWND hwnd = CreateWindow("pxtest", "test", kStyle, 40, 50, 200, 150, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(visibleAtCreate);
    EXPECT_EQ(seen.hInstance, instance);
    EXPECT_EQ(seen.x, 40);
    EXPECT_EQ(seen.cy, 150);
    EXPECT_EQ(LParamToPtr(createToken), nullptr);  // only while the message is handled
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    // BeginPaint sends the erase from inside WM_PAINT.
    const std::vector<UINT> start = {WM_CREATE, WM_SIZE,  WM_MOVE,      WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                                     WM_PAINT,  WM_ERASEBKGND};
    EXPECT_EQ(logged, start);

    QImage img = pxtest::WindowImage(hwnd);
    EXPECT_EQ(img.size(), QSize(200, 150));
    EXPECT_EQ(ColorAt(img, 5, 5), RGB(192, 192, 192));  // the class brush erased
    EXPECT_EQ(ColorAt(img, 10, 10), RGB(0, 0, 0));
    EXPECT_EQ(ColorAt(img, 15, 15), RGB(255, 255, 255));

    // Posted messages and the window manager's close arrive while GetMessage waits.
    QTimer::singleShot(5, [hwnd] { EXPECT_TRUE(PostMessage(hwnd, WM_COMMAND, 101, 0)); });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7);
    // A late expose may repaint in between; the life messages keep their order.
    std::vector<UINT> life;
    for (size_t i = start.size(); i < logged.size(); i++)
        if (logged[i] != WM_PAINT && logged[i] != WM_ERASEBKGND) life.push_back(logged[i]);
    EXPECT_EQ(life, (std::vector<UINT>{WM_COMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_TRUE(pxtest::Windows().empty());
    EXPECT_EQ(px::WidgetOf(hwnd), nullptr);
}

TEST_F(WindowTest, PaintingErasesOnlyWhenAskedAndNeverLoops) {
    int paints = 0;
    bool erased = false;
    script = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_PAINT) return -2;
        paints++;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        erased = Count(WM_ERASEBKGND) > 0;
        SelectObject(hdc, GetStockObject(BLACK_BRUSH));
        Rectangle(hdc, 0, 0, 4, 4);
        // The window re-applies its own rectangle: nothing changes, no new paint.
        RECT r = WindowRect(hwnd);
        MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        ValidateRect(hwnd, nullptr);
        EndPaint(hwnd, &ps);
        return 0;
    };
    HWND hwnd = Open();
    const int shown = paints;
    EXPECT_GE(shown, 1);
    for (int i = 0; i < 3; i++) pxtest::ProcessEvents();
    EXPECT_EQ(paints, shown);

    struct Case {
        BOOL erase;
        COLORREF corner;  // what a pixel left alone by the painting shows
    } cases[] = {{FALSE, RGB(255, 0, 0)}, {TRUE, RGB(192, 192, 192)}};
    for (const Case& c : cases) {
        // Mark the surface, through a paint that does not erase.
        script = [&](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg != WM_PAINT) return -2;
            paints++;
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(h, &ps);
            erased = ps.fErase == FALSE && Count(WM_ERASEBKGND) > 0;
            HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ old = SelectObject(hdc, red);
            if (!c.erase) { MoveTo(hdc, 100, 100); LineTo(hdc, 101, 100); }
            DeleteObject(SelectObject(hdc, old));
            EndPaint(h, &ps);
            return 0;
        };
        InvalidateRect(hwnd, nullptr, FALSE);
        pxtest::ProcessEvents();
        logged.clear();
        paints = 0;
        InvalidateRect(hwnd, nullptr, c.erase);
        pxtest::ProcessEvents();
        EXPECT_EQ(paints, 1) << c.erase;
        EXPECT_EQ(Count(WM_ERASEBKGND), c.erase ? 1u : 0u);
        EXPECT_EQ(ColorAt(pxtest::WindowImage(hwnd), 100, 100), c.corner) << c.erase;
    }

    // Validating before the paint comes cancels it.
    paints = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    ValidateRect(hwnd, nullptr);
    pxtest::ProcessEvents();
    EXPECT_EQ(paints, 0);
}

// A procedure that adds SWP_NOSIZE keeps the size, whoever asks, while moves pass.
TEST_F(WindowTest, SizeLockRefusesResizingButNotMoving) {
    bool lock = false;
    std::vector<QPoint> moves;
    script = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        if (msg == WM_WINDOWPOSCHANGING) {
            if (lock) static_cast<WINDOWPOS*>(LParamToPtr(lParam))->flags |= SWP_NOSIZE;
            return 0;
        }
        if (msg == WM_MOVE) {
            RECT r = WindowRect(hwnd);
            moves.push_back(QPoint(r.left, r.top));
        }
        return -2;
    };
    HWND hwnd = Open(40, 50, 200, 150);
    QWidget* top = px::WidgetOf(hwnd);
    lock = true;

    // The user drags the border: the old size comes back and stays fixed.
    top->resize(300, 260);
    pxtest::ProcessEvents();
    RECT r = WindowRect(hwnd);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 150);
    EXPECT_EQ(top->size(), QSize(200, 150));
    EXPECT_EQ(top->minimumSize(), QSize(200, 150));
    EXPECT_EQ(top->maximumSize(), QSize(200, 150));

    // The program asks for a new size and place: only the place changes.
    moves.clear();
    MoveWindow(hwnd, 120, 130, 400, 400, TRUE);
    r = WindowRect(hwnd);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(r.right - r.left, 200);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], QPoint(120, 130));

    // The user drags the caption: the window moves and says so.
    moves.clear();
    top->move(70, 80);
    pxtest::ProcessEvents();
    r = WindowRect(hwnd);
    EXPECT_EQ(QPoint(r.left, r.top), top->geometry().topLeft());
    EXPECT_NE(r.left, 120);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(moves.size(), 1u);

    // Once the procedure lets sizes pass, the window can grow again.
    lock = false;
    MoveWindow(hwnd, r.left, r.top, 260, 240, TRUE);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 260);
    EXPECT_EQ(client.bottom, 240);
    EXPECT_EQ(top->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(pxtest::WindowImage(hwnd).size(), QSize(260, 240));
}

// The window manager moves the window and then closes or minimizes it
// before the program's loop has run: the move is taken in first, so the
// procedure knows the last place (where WM_DESTROY saves it) and the window
// is not put back where it was.
TEST_F(WindowTest, MoveJustBeforeACloseOrMinimizeIsTakenInFirst) {
    struct Case {
        const char* name;
        void (*act)(QWidget*);
        UINT notice;  // sent once the move is in
    };
    const Case cases[] = {
        {"close", [](QWidget* top) { top->close(); }, WM_CLOSE},
        {"minimize", [](QWidget* top) { top->setWindowState(Qt::WindowMinimized); }, WM_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT atDestroy{};
        std::vector<std::pair<UINT, BOOL>> notices;
        script = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_MOVE || msg == c.notice) notices.push_back({msg, IsIconic(hwnd)});
            if (msg == WM_DESTROY) atDestroy = WindowRect(hwnd);
            return -2;
        };
        HWND hwnd = Open(40, 50, 200, 150);
        QWidget* top = px::WidgetOf(hwnd);
        notices.clear();
        top->move(90, 110);
        const QPoint where = top->geometry().topLeft();  // the client area's place
        c.act(top);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.front(), std::make_pair(WM_MOVE, BOOL(FALSE))) << ::testing::PrintToString(notices);
        if (c.notice == WM_CLOSE) {
            EXPECT_EQ(QPoint(atDestroy.left, atDestroy.top), where);
        } else {
            pxtest::ProcessEvents();
            RECT r = WindowRect(hwnd);
            EXPECT_EQ(QPoint(r.left, r.top), where);
            EXPECT_EQ(top->geometry().topLeft(), where);
        }
        EXPECT_NE(where, QPoint(40, 50));
        TearDown();
    }
}

TEST_F(WindowTest, MinimizedWindowIsIconicWhenTheNoticeArrives) {
    std::vector<std::pair<UINT, BOOL>> notices;
    bool watch = false;
    script = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (watch && (msg == WM_WINDOWPOSCHANGING || msg == WM_MOVE)) notices.push_back({msg, IsIconic(hwnd)});
        return -2;
    };
    HWND hwnd = Open();
    RECT before = WindowRect(hwnd);
    for (bool byUser : {true, false}) {
        SCOPED_TRACE(byUser ? "window manager" : "ShowWindow");
        notices.clear();
        watch = true;
        if (byUser)
            px::WidgetOf(hwnd)->showMinimized();
        else
            ShowWindow(hwnd, SW_MINIMIZE);
        pxtest::ProcessEvents();
        watch = false;
        ASSERT_GE(notices.size(), 2u);
        EXPECT_EQ(notices[0], std::make_pair(WM_WINDOWPOSCHANGING, BOOL(TRUE)));
        for (const auto& n : notices) EXPECT_TRUE(n.second);
        EXPECT_TRUE(IsIconic(hwnd));

        logged.clear();
        ShowWindow(hwnd, SW_RESTORE);
        pxtest::ProcessEvents();
        EXPECT_FALSE(IsIconic(hwnd));
        EXPECT_GE(Count(WM_PAINT), 1u);  // restored windows are painted again
        RECT after = WindowRect(hwnd);
        EXPECT_EQ(after.right - after.left, before.right - before.left);
    }
}

TEST_F(WindowTest, TitleTakesShiftJisText) {
    HWND hwnd = Open();
    SetWindowText(hwnd, "\x97\xbf\x8b\xe0 Paxmora");
    EXPECT_EQ(px::WidgetOf(hwnd)->windowTitle(), QString::fromUtf8("料金 Paxmora"));
    EXPECT_EQ(Count(WM_SETTEXT), 1u);
}

TEST_F(WindowTest, UnknownClassAndRepeatedRegistration) {
    EXPECT_EQ(CreateWindow("NoSuchClass", "x", kStyle, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND hwnd = Open();
    WNDCLASS wc{};
    wc.lpfnWndProc = ScriptProc;
    wc.lpszClassName = "PXTEST";
    EXPECT_EQ(RegisterClass(&wc), 0);  // in use, whatever the case
    DestroyWindow(hwnd);
    EXPECT_NE(RegisterClass(&wc), 0);  // no window left: registered anew
}

TEST_F(WindowTest, AltF4AsksToClose) {
    HWND hwnd = Open();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QCoreApplication::sendEvent(px::WidgetOf(hwnd), &key);
    EXPECT_EQ(Count(WM_CLOSE), 1u);
    EXPECT_TRUE(pxtest::Windows().empty());  // DefWindowProc destroyed it
}

// On a screen scaled by two every surface pixel becomes a sharp 2 x 2 block.
TEST_F(WindowTest, ScaledScreenShowsSharpPixels) {
    script = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_PAINT) return -2;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        MoveTo(hdc, 10, 0);
        LineTo(hdc, 10, 50);
        EndPaint(hwnd, &ps);
        return 0;
    };
    HWND hwnd = Open();
    auto* view = px::WidgetOf(hwnd)->findChild<px::ClientView*>();
    ASSERT_NE(view, nullptr);
    QImage shown(view->size() * 2, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    view->render(&shown);
    for (int x = 16; x < 26; x++) {
        COLORREF want = (x == 20 || x == 21) ? RGB(0, 0, 0) : RGB(192, 192, 192);
        EXPECT_EQ(ColorAt(shown, x, 30), want) << x;
    }
}

// A procedure may destroy its window from inside any notice.
TEST_F(WindowTest, WindowDestroyedFromItsOwnNotice) {
    for (UINT victim : {WM_WINDOWPOSCHANGING, WM_MOVE, WM_SIZE, WM_PAINT}) {
        HWND hwnd = Open();
        script = [victim](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == victim) DestroyWindow(h);
            return -2;
        };
        MoveWindow(hwnd, 5, 6, 220, 170, TRUE);
        pxtest::ProcessEvents();
        EXPECT_TRUE(pxtest::Windows().empty()) << victim;
        EXPECT_FALSE(IsIconic(hwnd));
        script = nullptr;
        for (HWND h : pxtest::Windows()) DestroyWindow(h);
    }
}
