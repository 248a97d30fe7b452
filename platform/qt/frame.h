// frame.h - the Qt side of a window: a top-level widget holding the menu
// bar and the client view that presents the window's surface.
#pragma once

#include <QMargins>
#include <QWidget>

#include "driver.h"
#include "win16.h"

class QMenuBar;

namespace px {

class ClientView : public QWidget {
    Q_OBJECT
public:
    ClientView(HWND hwnd, QWidget* parent);
    void SetTip(const QString& text, QRect rect);
    const QString& Tip() const { return tip_; }
    QRect TipRect() const { return tipRect_; }

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HWND hwnd_;
    QString tip_;  // shown while the pointer rests in tipRect_
    QRect tipRect_;
};

class Frame : public QWidget {
    Q_OBJECT
public:
    Frame(HWND hwnd, DWORD style, QMenuBar* menu);
    // The client area's size for a frame of `size`.
    QSize ClientSize(QSize size) const;
    QPoint ClientOffset() const;
    // The frame the window manager puts around this widget (none without
    // one): asked before the window is first shown, then followed as the
    // toolkit learns it from the window system.
    void AskDecor();
    bool DecorUntold() const { return decorUntold_; }  // an X11 manager did not answer
    QMargins Decor() const;
    void LayOut();
    void Present() { view_->update(); }
    ClientView* View() const { return view_; }
    void Forget() { hwnd_ = nullptr; }  // the window is gone; events go nowhere
    HWND hwnd() const { return hwnd_; }
    // The position last asked for, where the window system tells none.
    Point given{CW_USEDEFAULT, CW_USEDEFAULT};

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int MenuHeight(int width) const;
    void CheckGeometryLater();
    void TapAlt();

    HWND hwnd_;
    QMenuBar* menu_;
    ClientView* view_;
    QMargins decor_;
    bool decorUntold_ = false;
    bool watching_ = false;
    bool checkQueued_ = false;
};

}  // namespace px
