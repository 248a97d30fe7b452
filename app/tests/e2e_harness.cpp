// The end-to-end harness: processes, displays, the compositor and the
// session manager of the tests.
#include "e2e_harness.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app_fixture.h"
#include "pxtest_support.h"
#include "x11_client.h"

namespace e2e {

using namespace apptest;
namespace fs = std::filesystem;

// Runs the program under test as a child process on an X11 display and works it from outside
// through shell commands. Program::Start forks and execs a copied executable, WaitWindow polls for
// a window id, and that id is what Name, Key, Grab, MoveTo and Close take. The display, compositor
// and session manager helpers fork their server in the constructor, block until it reports ready,
// and stop and reap it in the destructor. A pid of -1 means there is no child, and the destructors
// rely on that.
std::string Display() { return pxtest::XvfbDisplay(); }

namespace {

// LSAN_OPTIONS (sanitizer builds) with its suppressions file copied where
// the ordinary user can read it: the checkout may lie in a directory only
// root may enter, such as one made by mktemp -d.
std::string OrdinaryUserLsanOptions() {
    // Worked out once per test process. The static directory keeps the copy alive for later
    // starts, which reuse the same path.
    static const std::string options = [] {
        const char* set = std::getenv("LSAN_OPTIONS");
        std::string all = set != nullptr ? set : "";
        const std::string key = "suppressions=";
        size_t at = all.find(key);
        if (at == std::string::npos) return all;
        at += key.size();
        // For "suppressions=/a/b.supp:x=1", at is 13 and the next ':' is at 22, so length is 9.
        // Without a ':' npos makes both substr and replace run to the end.
        const size_t length = all.find(':', at) == std::string::npos ? std::string::npos : all.find(':', at) - at;
        static pxtest::TempDir copy("lsan");
        const std::string readable = copy.path() + "/lsan.supp";
        std::error_code ec;
        fs::copy_file(all.substr(at, length), readable, ec);
        fs::permissions(copy.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add, ec);
        fs::permissions(readable, fs::perms::others_read, fs::perm_options::add, ec);
        return all.replace(at, length, readable);
    }();
    return options;
}

// One line a child writes to `fd` (without its LF), waiting up to `ms` for each byte.
std::string ReadLine(int fd, int ms) {
    // Reads byte by byte so that nothing after the LF is consumed and the next call starts on the
    // next line. Timeout, end of file and error alike return what has arrived so far.
    std::string line;
    char c = 0;
    pollfd in{fd, POLLIN, 0};
    while (poll(&in, 1, ms) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace

std::string Sh(const std::string& display, const std::string& cmd, int* status) {
    // The DISPLAY prefix and the stderr redirection each bind to one simple command, so in a
    // pipeline the first command gets the display and the last one loses its stderr.
    std::string full = "DISPLAY=" + display + " " + cmd + " 2>/dev/null";
    FILE* p = popen(full.c_str(), "r");
    std::string out;
    char chunk[256];
    while (p != nullptr && std::fgets(chunk, sizeof chunk, p) != nullptr) out += chunk;
    // A raw wait status, not an exit code: exit 1 arrives as 256. It is -1 when popen failed.
    int rc = p != nullptr ? pclose(p) : -1;
    if (status != nullptr) *status = rc;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

Program::Program(const std::string& d, const std::string& disp, const std::string& exeDir)
    : dir(d), display(disp), exe((exeDir.empty() ? d : exeDir) + "/paxmora") {
    // Throws if the copy fails. Overwriting lets a second Program use the same directory.
    fs::copy_file(PAXMORA_EXE, exe, fs::copy_options::overwrite_existing);
}

std::string Program::Err() const { return ReadText(dir + "/stderr.txt"); }

void Program::Start(const std::string& arg) {
    const bool asNobody = ordinaryUser && getuid() == 0;
    // Fetched before the fork, so the copy is made with the parent's rights and belongs to the
    // parent.
    const std::string lsanOptions = asNobody ? OrdinaryUserLsanOptions() : "";
    pid = fork();
    if (pid == 0) {
        // Failures before the program runs show up in Wait as 127 (chdir or exec), 126 (change of
        // user) or 125 (limit). _exit keeps the forked copy of the test process from running its
        // exit handlers.
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (!lsanOptions.empty()) setenv("LSAN_OPTIONS", lsanOptions.c_str(), 1);
        // Groups and gid go first: after setuid the process no longer has the right to change
        // them.
        if (asNobody && (setgroups(0, nullptr) != 0 || setgid(pxtest::kNobody) != 0 || setuid(pxtest::kNobody) != 0))
            _exit(126);
        // A runtime directory of its own, as a desktop session gives one.
        if (mkdir("run", 0700) == 0 || errno == EEXIST) setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        // Applied after the defaults above, so a test can override or unset even DISPLAY and
        // QT_QPA_PLATFORM.
        for (const auto& [name, value] : env)
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        // Relative to dir because of the chdir, and emptied at each start; Err reads this file.
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        // Set last, so that a tight limit does not hinder the setup above; limits survive exec.
        for (const auto& [resource, value] : limits) {
            const rlimit limit{rlim_t(value), rlim_t(value)};
            if (setrlimit(resource, &limit) != 0) _exit(125);
        }
        if (arg.empty())
            execl(exe.c_str(), "paxmora", static_cast<char*>(nullptr));
        else
            execl(exe.c_str(), "paxmora", arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

int Program::Wait(int ms) {
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, so the poll goes on until it has
    // been reaped.
    bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
    }
    // Cleared once reaped, so the destructor cannot signal a process that has since got the same
    // number. A death by signal is reported as 128 plus its number, SIGKILL giving 137.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

char Program::State() const {
    // "pid (name) S ...": the name may hold anything, the state follows its last ')'.
    std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    // In "42 (a) b) S 1" the last ')' is at 8 and the state at 10, past the space.
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

Program::~Program() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::string Program::FindAll(const std::string& regex) const {
    // The regex stands in single quotes for the shell, so it must not contain one itself.
    return Sh(display, "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                           regex + "'");
}

std::string Program::Find(const std::string& regex) const {
    std::string ids = FindAll(regex);
    // With a single id there is no LF, and npos keeps the whole string; no match gives "".
    return ids.substr(0, ids.find('\n'));
}

std::string Program::WaitWindow(const std::string& regex) const {
    std::string id;
    // Each poll overwrites id, so a timeout returns "".
    WaitFor([&] { return !(id = Find(regex)).empty(); }, kStartMs);
    return id;
}

std::string Program::Name(const std::string& win) const { return Sh(display, "xdotool getwindowname " + win); }

void Program::Key(const std::string& win, const std::string& key) const {
    // Both steps share one xdotool call: --sync waits for the focus to arrive before the key goes
    // to the focused window.
    Sh(display, "xdotool windowfocus --sync " + win + " key " + key);
}

QImage Program::Grab(const std::string& win) const {
    std::string png = dir + "/shot.png";
    // Without this a failed grab would load the previous picture; now it yields a null QImage.
    fs::remove(png);
    Sh(display, std::string(XSHOT_EXE) + " grab " + win + " " + png);
    return QImage(QString::fromStdString(png));
}

void Program::Close(const std::string& win) const { Sh(display, std::string(XSHOT_EXE) + " close " + win); }

bool Program::MoveTo(const std::string& win, int x, int y) const {
    Sh(display, "xdotool windowmove " + win + " " + std::to_string(x) + " " + std::to_string(y));
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    // The move is a request to the X server, so the reported position is polled; false if it does
    // not show up within the default wait.
    return WaitFor([&] { return Sh(display, "xdotool getwindowgeometry " + win).find(at) != std::string::npos; });
}

int ClientTop(const QImage& img) {
    // Looks down column 100, so the image must be wider than that. White rows 25 to 154 with grey
    // at 155 give 25. The bound keeps y + 130 inside the image, and a null image gives -1.
    for (int y = 0; y + 130 < img.height(); ++y)
        if ((img.pixel(100, y) & 0xFFFFFF) == 0xFFFFFF && (img.pixel(100, y + 129) & 0xFFFFFF) == 0xFFFFFF &&
            (img.pixel(100, y + 130) & 0xFFFFFF) == 0xC0C0C0)
            return y;
    return -1;
}

bool Green(QRgb p) { return (p & 0xFFFFFF) == 0x008000; }

std::string TodayTitle() {
    std::string key = DayKey(0);  // YY/MM/DD
    // For "24/03/07" stoi drops the month's leading zero while the day keeps its own: "3/07".
    return "Paxmora - " + std::to_string(std::stoi(key.substr(3, 2))) + "/" + key.substr(6, 2);
}

ManagedDisplay::ManagedDisplay(bool withWindowManager, const std::string& screenSize) {
    // Xvfb takes a free display number itself and writes it once it
    // accepts clients, so runs going on at the same time (another build,
    // another checkout) never end up sharing one.
    int ready[2];
    // Early returns leave the pids not yet started at -1, which the destructor skips.
    if (pipe(ready) != 0) {
        ADD_FAILURE() << "no pipe for Xvfb";
        return;
    }
    xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screenSize, "-nolisten",
                  "tcp", "-noreset"});
    // Xvfb holds its own inherited copy of the write end. With ours closed, its early death ends
    // the read at once instead of after the timeout.
    close(ready[1]);
    const std::string number = ReadLine(ready[0], 20000);
    close(ready[0]);
    if (number.empty()) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    // Set before openbox is spawned, because Spawn passes name on as DISPLAY.
    name = ":" + number;
    if (!withWindowManager) return;
    wm = Spawn({"openbox", "--sm-disable"});
    void* x = xclient::Open(name);
    if (x == nullptr || !xclient::WaitForWindowManager(x, 15000)) ADD_FAILURE() << "openbox did not start";
    if (x != nullptr) xclient::Close(x);
}

ManagedDisplay::~ManagedDisplay() {
    // The window manager goes first, while the server it is a client of still runs.
    for (pid_t p : {wm, xvfb})
        if (p > 0) {
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
}

// Returns at once, whether or not the exec succeeds. The destructor reaps just wm and xvfb, so a
// caller spawning anything else must wait for it.
pid_t ManagedDisplay::Spawn(std::vector<std::string> argv) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", name.c_str(), 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

WaylandSession::WaylandSession() {
    // A writable array, since mkdtemp replaces the X's in place.
    char dir[] = "/tmp/pxwl.XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        ADD_FAILURE() << "no runtime directory";
        return;
    }
    runtime = dir;
    titles = runtime + "/titles";
    weston = fork();
    if (weston == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("PX_WESTON_TITLES", titles.c_str(), 1);
        // Keeps weston and whatever it starts off the displays of the surrounding session.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        int log = open((runtime + "/weston.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        const std::string socketArg = "--socket=" + socket, modules = std::string("--modules=") + WESTON_CLOSER;
        execlp("weston", "weston", "--backend=headless-backend.so", socketArg.c_str(), "--idle-time=0",
               modules.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The socket shows that clients can connect; the titles file is what Titles later waits for.
    if (!WaitFor([&] { return fs::exists(titles) && fs::exists(runtime + "/" + socket); }, 20000))
        ADD_FAILURE() << "weston did not start: " << ReadText(runtime + "/weston.log");
}

WaylandSession::~WaylandSession() {
    if (weston > 0) {
        kill(weston, SIGTERM);
        waitpid(weston, nullptr, 0);
    }
    // Removed after weston has been reaped, so it no longer writes there. Empty when mkdtemp
    // failed.
    if (!runtime.empty()) fs::remove_all(runtime);
}

std::string WaylandSession::Titles() const {
    // Removed before the signal, so that the file's return marks a new answer; the other way round
    // could delete that answer.
    fs::remove(titles);
    kill(weston, SIGUSR2);
    WaitFor([&] { return fs::exists(titles); }, 5000);
    return ReadText(titles);
}

void WaylandSession::CloseWindows() const { kill(weston, SIGUSR1); }

SessionManager::SessionManager() {
    int fds[2];
    // Leaves pid and out at -1 and address empty.
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl(SESSION_MANAGER_EXE, "session_manager", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Otherwise this process would hold the pipe open and Line would never see end of file when
    // the child dies.
    close(fds[1]);
    out = fds[0];
    // The first line printed is taken as the address, so later Line calls begin with the second.
    address = Line(10000);
}

SessionManager::~SessionManager() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
}

std::string SessionManager::Line(int ms) { return ReadLine(out, ms); }

void SessionManager::Checkpoint() const { kill(pid, SIGUSR2); }

void SessionManager::EndSession() const { kill(pid, SIGUSR1); }

void EndToEnd::SetUp() { dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

// Runs after the test body, when Programs local to it have already been killed and reaped.
void EndToEnd::TearDown() { fs::remove_all(dir); }

void EndToEnd::WriteSettings(const std::string& titleBarDate, int x, int y) {
    // The same path as Program::Ini when the Program is built on this dir. The log path is spelled
    // out from dir, so records.txt lies beside the settings.
    WriteText(dir + "/paxmora.ini", "[Window]\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) +
                                        "\nTitleBarDate=" + titleBarDate +
                                        "\n[Path]\nZovLogPath=" + dir + "/records.txt\n");
}

}  // namespace e2e
