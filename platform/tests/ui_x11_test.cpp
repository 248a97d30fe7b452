// On a real X11 server: the menu of a running program opens with the
// keyboard and sends its command, and the dialog box it opens answers Escape
// and Enter the way the procedure decides.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

namespace {

class X11 : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("PX_XVFB_DISPLAY");
        bool required = std::getenv("PX_REQUIRE_XVFB") && std::string(std::getenv("PX_REQUIRE_XVFB")) == "1";
        if (!display || !*display || QStandardPaths::findExecutable("xdotool").isEmpty()) {
            if (required) FAIL() << "PX_XVFB_DISPLAY and xdotool are required";
            GTEST_SKIP() << "no Xvfb display (PX_XVFB_DISPLAY) or no xdotool";
        }
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display);
        env_.insert("QT_QPA_PLATFORM", "xcb");
    }
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(2000);
        }
    }

    // Waits until the program has printed `line`.
    bool Saw(const std::string& line, int ms = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (output_.find(line + "\n") == std::string::npos) {
            if (timer.elapsed() > ms || app_.state() == QProcess::NotRunning) return false;
            app_.waitForReadyRead(100);
            output_ += app_.readAllStandardOutput().toStdString();
        }
        return true;
    }

    void Xdotool(const QStringList& args) {
        QProcess x;
        x.setProcessEnvironment(env_);
        x.start("xdotool", args);
        ASSERT_TRUE(x.waitForFinished(5000)) << args.join(' ').toStdString();
    }

    QProcessEnvironment env_;
    QProcess app_;
    std::string output_;
};

TEST_F(X11, MenuOpensWithTheKeyboardAndSendsItsCommand) {
    app_.setProcessEnvironment(env_);
    app_.start(PX_MENU_CHECK_APP, {});
    ASSERT_TRUE(Saw("ready 0")) << output_;
    Xdotool({"search", "--sync", "--name", "pxui-menu-check", "windowfocus"});
    // Alt+F opens "&File"; O is the access key of "料金ファイルを開く(&O)...".
    for (int attempt = 0; attempt < 5 && output_.find("command 301") == std::string::npos; ++attempt) {
        Xdotool({"key", "--delay", "100", "alt+f", "o"});
        Saw("command 301", 2000);
    }
    ASSERT_TRUE(Saw("command 301")) << output_;
    ASSERT_TRUE(Saw("dialog 0")) << output_;

    // Escape asks to cancel; this procedure refuses, so the box stays.  Enter
    // then presses OK.
    Xdotool({"search", "--sync", "--name", "About Paxmora", "windowfocus"});
    Xdotool({"key", "--delay", "100", "Escape"});
    ASSERT_TRUE(Saw("dialog-command 2")) << output_;
    Xdotool({"key", "Return"});
    ASSERT_TRUE(Saw("dialog-command 1")) << output_;
    ASSERT_TRUE(Saw("dialog-result 1")) << output_;
    ASSERT_TRUE(app_.waitForFinished(5000));
    EXPECT_EQ(app_.exitCode(), 0);
}

}  // namespace
