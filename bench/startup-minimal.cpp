// The yardstick for bench/startup: the least a Qt 6 Widgets program can do
// to show a window like Paxmora's - a menu bar over a 259 x 236 client area
// with a white band painted on light grey.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace {
class Client : public QWidget {
  public:
    Client() { setFixedSize(259, 236); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 192));
        p.fillRect(0, 0, 259, 130, Qt::white);
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow win;
    win.setWindowTitle("Minimal");
    win.menuBar()->addMenu("&File")->addAction("&Open...");
    win.menuBar()->addMenu("&Option");
    win.menuBar()->addMenu("&Help");
    win.setCentralWidget(new Client);
    win.show();
    return app.exec();
}
