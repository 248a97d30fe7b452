// On a real X11 server: the menu of a running program opens with the
// keyboard (Alt+letter, F10, a tap of Alt) and sends its command, and the
// dialog box it opens answers Escape, the close box and Enter the way the
// procedure decides.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "pxtest_support.h"
#include "x11_client.h"

namespace {

class X11 : public ::testing::Test {
protected:
    void SetUp() override {
        PXTEST_NEED_XVFB_AND(!QStandardPaths::findExecutable("xdotool").isEmpty(), " and xdotool");
        const std::string display = pxtest::XvfbDisplay();
        // Held open for the whole test: a bare Xvfb resets itself whenever
        // its last client leaves, and refuses connections while it does.
        keeper_ = xclient::Open(display);
        ASSERT_NE(keeper_, nullptr) << "cannot open " << display;
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", QString::fromStdString(display));
        env_.insert("QT_QPA_PLATFORM", "xcb");
    }
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(2000);
        }
        if (keeper_) xclient::Close(keeper_);
    }

    // Waits until the program has printed `line`.
    bool Saw(const std::string& line, int ms = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (output_.find(line + "\n") == std::string::npos) {
            if (timer.elapsed() > ms || app_.state() == QProcess::NotRunning) return false;
            app_.waitForReadyRead(100);
            output_ += app_.readAllStandardOutput().toStdString();
            errors_ += app_.readAllStandardError().toStdString();
        }
        return true;
    }

    void Xdotool(const QStringList& args) {
        QProcess x;
        x.setProcessEnvironment(env_);
        x.start("xdotool", args);
        ASSERT_TRUE(x.waitForFinished(5000)) << args.join(' ').toStdString();
    }

    // Starts the program and types `keys` into its window until they choose
    // "料金ファイルを開く(&O)..." (command 301), which opens the dialog box;
    // the box then has the keyboard.
    void OpenTheDialogWith(const QStringList& keys) {
        output_.clear();
        app_.setProcessEnvironment(env_);
        app_.start(PX_MENU_CHECK_APP, {});
        ASSERT_TRUE(Saw("ready 0", 30000)) << output_ << errors_;  // a first start can be slow
        Xdotool({"search", "--sync", "--name", "pxui-menu-check", "windowfocus"});
        // A try whose keys came too early for the window leaves the menu bar
        // in some state of its own (a popup open, keyboard mode on): each
        // later try first takes that away, so it starts where the first did.
        for (int attempt = 0; attempt < 5 && output_.find("command 301") == std::string::npos; ++attempt) {
            const QStringList reset = attempt == 0 ? QStringList() : QStringList{"Escape", "Escape"};
            Xdotool(QStringList{"key", "--delay", "100"} + reset + keys);
            Saw("command 301", 2000);
        }
        ASSERT_TRUE(Saw("command 301")) << output_ << errors_;
        ASSERT_TRUE(Saw("dialog 0")) << output_ << errors_;
        Xdotool({"search", "--sync", "--name", "About Paxmora", "windowfocus"});
    }
    // The same, then Enter presses OK and the program ends.
    void ChooseOpenWith(const QStringList& keys) {
        ASSERT_NO_FATAL_FAILURE(OpenTheDialogWith(keys));
        Xdotool({"key", "Return"});
        ASSERT_TRUE(Saw("dialog-result 1")) << output_ << errors_;
        ASSERT_TRUE(app_.waitForFinished(5000));
    }

    void* keeper_ = nullptr;
    QProcessEnvironment env_;
    QProcess app_;
    std::string output_, errors_;  // what the program printed
};

TEST_F(X11, MenuOpensWithTheKeyboardAndSendsItsCommand) {
    // Alt+F opens "&File"; O is the access key of "料金ファイルを開く(&O)...".
    ASSERT_NO_FATAL_FAILURE(OpenTheDialogWith({"alt+f", "o"}));

    // Escape and the close box ask to cancel; this procedure refuses, so the
    // box stays.  Enter then presses OK.
    Xdotool({"key", "--delay", "100", "Escape"});
    ASSERT_TRUE(Saw("dialog-command 2")) << output_ << errors_;
    output_.clear();
    unsigned long box = xclient::FindWindow(keeper_, "About Paxmora");
    ASSERT_NE(box, 0ul);
    xclient::SendDelete(keeper_, box);
    ASSERT_TRUE(Saw("dialog-command 2")) << output_ << errors_;
    Xdotool({"key", "Return"});
    ASSERT_TRUE(Saw("dialog-command 1")) << output_ << errors_;
    ASSERT_TRUE(Saw("dialog-result 1")) << output_ << errors_;
    ASSERT_TRUE(app_.waitForFinished(5000));
    EXPECT_EQ(app_.exitCode(), 0);
}

// F10 and a tap of Alt put the menu bar in keyboard mode, where a title's
// letter opens it without Alt: F10 f o chooses "料金ファイルを開く(&O)...".
TEST_F(X11, F10AndATapOfAltEnterTheMenuBar) {
    for (const char* enter : {"F10", "alt"}) {
        SCOPED_TRACE(enter);
        ASSERT_NO_FATAL_FAILURE(ChooseOpenWith({enter, "f", "o"}));
    }
}

// A JIS keyboard in kana mode sends kana keysyms: with the menu open,
// kana_HI (ﾋ) chooses "料金ファイルを開く(O/ﾋ)..." as O does.
TEST_F(X11, AKanaKeysymChoosesTheItemOfItsKana) { ChooseOpenWith({"alt+f", "kana_HI"}); }

}  // namespace
